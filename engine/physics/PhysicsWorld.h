#pragma once
// The runtime's physics: rigid-body integration and trigger detection on the fixed
// step (a Phase::Fixed hook, so after every component's FixedUpdate).
//
// Trigger rule: two colliders raise trigger events when at least one of them is a
// trigger, at least one of them has a rigid body (dynamic or kinematic), and they do
// not share the same body. Solid-against-solid contacts raise nothing; dynamic
// bodies only collide with the ground plane.
//
// Events go to every enabled component of both objects, each given the other
// collider (and to the body's object too when the body sits on an ancestor):
// OnTriggerEnter on the first fixed step of an overlap, OnTriggerStay on each later
// step it lasts, OnTriggerExit on the first step it is gone. When a
// collider of an overlapping pair is disabled, deactivated or destroyed, the Exit is
// raised at once, during its OnDisable, while it is still intact; objects that are
// inactive or marked for destruction receive no events, so no callback ever reaches
// a destroyed object. Destruction outside a frame (the runtime shutting down) raises
// no Exit. A handler may enable, disable or destroy colliders freely; an Exit caused
// inside the step's own dispatch is raised right after the event being delivered.
//
// Broad phase: sort and sweep along Z (the road's long axis). Only colliders whose
// shape, body or trigger flag changed since the last step (their transforms, flags
// and bodies tell the world, which looks at nothing else) are re-keyed, re-sorted
// (an insertion sort from where they were) and swept against their neighbours. A
// pair of two unchanged colliders keeps what it had without being visited: the step
// compares only the changed colliders' old pairs (each collider lists its own) with
// what their sweep found, and walks only the pairs whose stays someone hears, so a
// road full of still objects costs a step almost nothing. Kinematic bodies are not
// visited by integration or the ground. All buffers are reused, so steady-state
// steps allocate nothing.
#include <cstdint>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Shapes.h"

namespace engine {

enum class QueryTriggers { Collide, Ignore };

class PhysicsWorld : public RuntimeService {
public:
    explicit PhysicsWorld(Runtime& rt);
    ~PhysicsWorld() override;

    Vector3 gravity{0, -9.81f, 0};
    bool groundEnabled = true;
    float groundHeight = 0.f;

    // One fixed step: integrate bodies, then detect and raise trigger events.
    void Simulate(float dt);

    // Colliders whose shape touches the sphere, on layers in `layerMask`. `out` is
    // cleared first; answers the count.
    int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask = ~0u,
                      QueryTriggers triggers = QueryTriggers::Collide);

    // Whether the pair would raise trigger events when overlapping (the rule above).
    static bool CanInteract(const Collider& a, const Collider& b);

    struct Stats {
        size_t colliders = 0;
        size_t bodies = 0;
        size_t narrowChecks = 0; // exact shape tests in the last step
        size_t overlaps = 0;     // pairs overlapping after the last step
        uint64_t enters = 0, stays = 0, exits = 0; // totals since creation
    };
    const Stats& stats() const { return stats_; }

    // The overlapping pairs after the last step, each as (lower id, higher id).
    template <class F>
    void ForEachOverlap(F&& fn) const {
        for (const Pair& p : pairs_)
            if (!p.dead) fn(*p.a, *p.b);
    }

    // Internal: colliders and bodies register themselves.
    void Register(Collider* c);
    // From a destructor pass raiseExits = false: the collider's shape is gone.
    void Unregister(Collider* c, bool raiseExits = true);
    // A registered collider's transform, size, trigger flag or body changed.
    void Changed(Collider& c);
    void KinematicChanged(Rigidbody& b);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);

private:
    // Per collider, by its slot: the cached world shape.
    struct Entry {
        Collider* c; // null once it left, until the entries are compacted
        WorldShape shape;
        Bounds box;
        const Transform* parent; // to notice re-parenting under another body
        Rigidbody* body;         // the body the last sweep saw
        unsigned stamp;          // transform change stamp the shape was made from
        uint32_t version;        // collider size version the shape was made from
        uint32_t key;            // its place in sorted_
        bool trigger;            // the trigger flag the last sweep saw
        bool fresh;              // registered since the last sweep
        bool queued;             // in changed_
    };
    // What the sweep reads, kept small and sorted by minZ.
    struct SweepKey {
        float minZ, maxZ, minX, maxX, minY, maxY;
        Rigidbody* body;
        uint32_t index; // into entries_
        bool trigger;
        bool valid; // false for a shape with NaN or infinite bounds, or a collider that left
        bool wide;  // longer along z than kWide: found through wide_, not by neighbours
    };
    // An overlapping pair, in a slot of pairs_ that stays put while the pair lasts.
    struct Pair {
        uint64_t key;
        Collider* a; // the lower id
        Collider* b;
        // Links in a's and in b's list of pairs (kNoPair at either end).
        uint32_t prevA, nextA, prevB, nextB;
        uint32_t heardAt; // its place in heard_, or kNoPair
        bool entered;
        bool dead;  // a free slot
        bool heard; // a stay on it reaches someone
    };
    // A pair the sweep found this step.
    struct Found {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool heard;
        bool operator<(const Found& o) const { return key < o.key; }
    };
    enum class EventKind : uint8_t { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        uint32_t pair; // its slot, for an Enter
        uint64_t key;
        Collider* a;
        Collider* b;
    };

    void Integrate(float dt);
    void RefreshEntries();
    void ResolveGround(float dt);
    void SortKeys();
    void SetKey(SweepKey& k, const Entry& e);
    void PlaceKey(size_t at, const SweepKey& k);
    void Sweep();
    void ComparePairs();
    void TryPair(const SweepKey& a, const SweepKey& b);
    void Dispatch();
    void DeliverPendingExits();
    void Raise(EventKind kind, Collider& self, Collider& other);
    void RaiseOn(GameObject& go, EventKind kind, Collider& other);
    void RefreshBodies(Rigidbody* changed);
    // Keeps the collider on its body's list, so a body leaving finds its colliders.
    void SetBody(Collider& c, Rigidbody* body);
    void Rebody(Collider& c); // looks its body up again; a new one is a change
    void Wake(Rigidbody& b, bool awake);
    uint32_t NewPair(const Found& f);
    void FreePair(uint32_t k);
    void Link(Collider* c, uint32_t k);
    void Unlink(Collider* c, uint32_t k);
    void SetHeard(uint32_t k, bool heard);
    void CompactEntries();
    void MakePairRoom(size_t room);
    static uint64_t Key(const Collider* a, const Collider* b);
    static bool StayHeard(const Collider& c);

    Runtime& rt_;
    int hook_ = 0;
    uint32_t nextId_ = 1;
    std::vector<Entry> entries_;
    std::vector<SweepKey> sorted_;
    std::vector<int> remap_;
    std::vector<Rigidbody*> bodies_;
    std::vector<uint32_t> changed_; // entries told of a change since the last step
    std::vector<uint32_t> moved_;   // entries changed this step
    std::vector<uint8_t> stepMoved_; // per entry: in moved_, so its pairs are looked at again
    unsigned stayStamp_ = ~0u;       // the runtime's stay-handler stamp the pairs were heard with
    std::vector<Rigidbody*> awake_; // the bodies that are not kinematic: the step moves only these
    std::vector<uint32_t> wide_;    // entries whose key is wide
    std::vector<Pair> pairs_;       // slots, live or free
    std::vector<uint32_t> freePairs_;
    std::vector<uint32_t> heard_;   // the live pairs whose stays someone hears
    std::vector<uint32_t> touched_; // this step: the old pairs of the changed colliders
    std::vector<uint32_t> leaving_; // the pairs of a collider leaving
    size_t livePairs_ = 0;
    size_t pairRoom_ = 0; // what the pair lists have room for
    std::vector<Found> found_;
    size_t checks_ = 0;
    std::vector<Event> events_;
    std::vector<Event> pendingExits_;
    std::vector<Collider*> scratch_;
    size_t dispatchIndex_ = 0;
    size_t deadEntries_ = 0; // entries of colliders that left, until the next compaction
    bool bodyHoles_ = false;
    bool dispatching_ = false;
    bool deliveringExits_ = false;
    Stats stats_;
};

} // namespace engine
