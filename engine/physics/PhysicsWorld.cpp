#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/HookOrder.h"

namespace engine {
namespace {
// The registered body nearest up the hierarchy (registered = enabled on an active object).
Rigidbody* FindBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

constexpr uint32_t kNoPair = ~0u;

// Below this the ground stops a body instead of bouncing it.
constexpr float kRestSpeed = 0.5f;

// Keys longer than this along z are paired through the wide list, so a changed
// collider need only look this far back for neighbours that reach it.
constexpr float kWide = 8.f;

} // namespace

// Whether a stay on this registered collider reaches anyone: its object or its body's.
bool PhysicsWorld::StayHeard(const Collider& c) {
    if (c.gameObject().handlesTriggerStay()) return true;
    const Rigidbody* body = c.body_;
    return body && &body->gameObject() != &c.gameObject() && body->gameObject().handlesTriggerStay();
}

PhysicsWorld::PhysicsWorld(Runtime& rt) : rt_(rt) {
    hook_ = rt_.AddHook(Phase::Fixed, [this] { Simulate(rt_.time().fixedDeltaTime); }, hook_order::kPhysics);
}

PhysicsWorld::~PhysicsWorld() {
    rt_.RemoveHook(hook_);
    for (Entry& e : entries_)
        if (e.c) {
            SetBody(*e.c, nullptr);
            e.c->transform().RemoveListener(e.c);
            e.c->world_ = nullptr;
            e.c->slot_ = -1;
        }
    for (Rigidbody* b : bodies_)
        if (b) {
            b->slot_ = -1;
            b->awakeSlot_ = -1;
            b->world_ = nullptr;
        }
}

void PhysicsWorld::SetBody(Collider& c, Rigidbody* body) {
    if (c.body_ == body) return;
    if (Rigidbody* old = c.body_) {
        (c.bodyPrev_ ? c.bodyPrev_->bodyNext_ : old->colliders_) = c.bodyNext_;
        if (c.bodyNext_) c.bodyNext_->bodyPrev_ = c.bodyPrev_;
    }
    c.bodyPrev_ = nullptr;
    c.bodyNext_ = body ? body->colliders_ : nullptr;
    if (c.bodyNext_) c.bodyNext_->bodyPrev_ = &c;
    if (body) body->colliders_ = &c;
    c.body_ = body;
}

uint64_t PhysicsWorld::Key(const Collider* a, const Collider* b) {
    uint64_t x = a->id_, y = b->id_;
    return x < y ? (x << 32) | y : (y << 32) | x;
}

bool PhysicsWorld::CanInteract(const Collider& a, const Collider& b) {
    Rigidbody* ba = a.attachedRigidbody();
    Rigidbody* bb = b.attachedRigidbody();
    return (a.isTrigger || b.isTrigger) && (ba || bb) && ba != bb;
}

// ---- Registration -------------------------------------------------------------

void PhysicsWorld::Register(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->id_ = nextId_++;
    c->slot_ = int(entries_.size());
    c->firstPair_ = kNoPair;
    SetBody(*c, FindBody(*c));
    WorldShape s = c->worldShape();
    entries_.push_back({c, s, shapes::Aabb(s), c->transform().parent(), c->body_, c->transform().changeStamp(),
                        c->version_, uint32_t(sorted_.size()), c->isTrigger, true, true});
    stepMoved_.push_back(0);
    SweepKey fresh{};
    fresh.minZ = fresh.maxZ = std::numeric_limits<float>::infinity(); // last, until its first sweep
    fresh.index = uint32_t(entries_.size() - 1);
    sorted_.push_back(fresh);
    if (changed_.capacity() < entries_.capacity()) { // each entry is queued once at most
        changed_.reserve(entries_.capacity());
        moved_.reserve(entries_.capacity());
        // A body comes with a collider, so room for one per collider means a body
        // thrown in mid-run does not grow these lists.
        bodies_.reserve(entries_.capacity());
        awake_.reserve(entries_.capacity());
    }
    changed_.push_back(uint32_t(c->slot_));
    // Read just now, so the next change of it or above it tells the collider.
    c->transform().AddListener(c);
}

void PhysicsWorld::Changed(Collider& c) {
    if (c.world_ != this) return;
    Entry& e = entries_[size_t(c.slot_)];
    if (e.queued) return;
    e.queued = true;
    changed_.push_back(uint32_t(c.slot_));
}

void PhysicsWorld::Unregister(Collider* c, bool raise) {
    if (c->world_ != this) return;
    // Tearing the whole runtime down is not play: nobody hears about it.
    if (c->gameObject().destroyPending() && !rt_.inStep()) raise = false;
    Entry& entry = entries_[size_t(c->slot_)];
    // Its key stays where it is, so the order holds, and pairs with nothing; the
    // entries are compacted once enough have left.
    SweepKey& key = sorted_[entry.key];
    if (key.wide) {
        wide_.erase(std::find(wide_.begin(), wide_.end(), key.index));
        key.wide = false;
    }
    key.valid = false;
    entry.c = nullptr;
    ++deadEntries_;
    c->world_ = nullptr;
    c->slot_ = -1;
    SetBody(*c, nullptr);
    c->transform().RemoveListener(c);

    if (dispatching_) {
        // Events of this step not yet raised: an Exit still has to reach both sides;
        // Enter and Stay are dropped (the pair's own Exit follows below).
        for (size_t i = dispatchIndex_ + 1; i < events_.size(); ++i) {
            Event& e = events_[i];
            if (e.a != c && e.b != c) continue;
            if (e.kind == EventKind::Exit && raise) pendingExits_.push_back(e);
            e.a = e.b = nullptr;
        }
    }
    if (c->firstPair_ != kNoPair) {
        // Its own list holds its pairs; their Exits go out in key order, as a step's do.
        leaving_.clear();
        for (uint32_t k = c->firstPair_; k != kNoPair;) {
            leaving_.push_back(k);
            const Pair& p = pairs_[k];
            k = p.a == c ? p.nextA : p.nextB;
        }
        std::sort(leaving_.begin(), leaving_.end(),
                  [this](uint32_t x, uint32_t y) { return pairs_[x].key < pairs_[y].key; });
        for (uint32_t k : leaving_) {
            const Pair& p = pairs_[k];
            if (p.entered && raise) pendingExits_.push_back({EventKind::Exit, kNoPair, p.key, p.a, p.b});
            FreePair(k);
        }
        leaving_.clear();
    }
    if (!dispatching_) DeliverPendingExits();
}

void PhysicsWorld::Register(Rigidbody* b) {
    if (b->world_) return;
    b->world_ = this;
    b->slot_ = int(bodies_.size());
    bodies_.push_back(b);
    if (!b->isKinematic) Wake(*b, true);
    RefreshBodies(b);
}

void PhysicsWorld::KinematicChanged(Rigidbody& b) {
    if (b.world_ == this) Wake(b, !b.isKinematic);
}

void PhysicsWorld::Wake(Rigidbody& b, bool awake) {
    if (awake == (b.awakeSlot_ >= 0)) return;
    if (awake) {
        b.awakeSlot_ = int(awake_.size());
        awake_.push_back(&b);
        return;
    }
    Rigidbody* last = awake_.back();
    awake_[size_t(b.awakeSlot_)] = last;
    last->awakeSlot_ = b.awakeSlot_;
    awake_.pop_back();
    b.awakeSlot_ = -1;
}

void PhysicsWorld::Unregister(Rigidbody* b) {
    if (b->world_ != this) return;
    bodies_[size_t(b->slot_)] = nullptr;
    bodyHoles_ = true;
    b->slot_ = -1;
    b->world_ = nullptr;
    Wake(*b, false);
    RefreshBodies(b);
}

// ---- Pairs ------------------------------------------------------------------------

uint32_t PhysicsWorld::NewPair(const Found& f) {
    uint32_t k;
    if (!freePairs_.empty()) {
        k = freePairs_.back();
        freePairs_.pop_back();
    } else {
        k = uint32_t(pairs_.size());
        pairs_.emplace_back();
        MakePairRoom(pairs_.capacity());
    }
    pairs_[k] = {f.key, f.a, f.b, kNoPair, kNoPair, kNoPair, kNoPair, kNoPair, false, false, false};
    Link(f.a, k);
    Link(f.b, k);
    SetHeard(k, f.heard);
    ++livePairs_;
    return k;
}

void PhysicsWorld::FreePair(uint32_t k) {
    Pair& p = pairs_[k];
    SetHeard(k, false);
    Unlink(p.a, k);
    Unlink(p.b, k);
    p.dead = true;
    p.entered = false;
    freePairs_.push_back(k);
    --livePairs_;
}

// Puts the pair at the head of the collider's list.
void PhysicsWorld::Link(Collider* c, uint32_t k) {
    Pair& p = pairs_[k];
    const bool isA = p.a == c;
    (isA ? p.prevA : p.prevB) = kNoPair;
    (isA ? p.nextA : p.nextB) = c->firstPair_;
    if (c->firstPair_ != kNoPair) {
        Pair& head = pairs_[c->firstPair_];
        (head.a == c ? head.prevA : head.prevB) = k;
    }
    c->firstPair_ = k;
}

void PhysicsWorld::Unlink(Collider* c, uint32_t k) {
    const Pair& p = pairs_[k];
    const bool isA = p.a == c;
    const uint32_t prev = isA ? p.prevA : p.prevB, next = isA ? p.nextA : p.nextB;
    if (prev != kNoPair) {
        Pair& q = pairs_[prev];
        (q.a == c ? q.nextA : q.nextB) = next;
    } else {
        c->firstPair_ = next;
    }
    if (next != kNoPair) {
        Pair& q = pairs_[next];
        (q.a == c ? q.prevA : q.prevB) = prev;
    }
}

void PhysicsWorld::SetHeard(uint32_t k, bool heard) {
    Pair& p = pairs_[k];
    p.heard = heard;
    if (heard == (p.heardAt != kNoPair)) return;
    if (heard) {
        p.heardAt = uint32_t(heard_.size());
        heard_.push_back(k);
        return;
    }
    const uint32_t last = heard_.back();
    heard_[p.heardAt] = last;
    pairs_[last].heardAt = p.heardAt;
    heard_.pop_back();
    p.heardAt = kNoPair;
}

// The lists a step fills with pairs hold as many as there are pair slots, so a busy
// moment grows them only when it grows the slots.
void PhysicsWorld::MakePairRoom(size_t room) {
    if (room <= pairRoom_) return;
    pairRoom_ = room;
    pairs_.reserve(room);
    freePairs_.reserve(room);
    heard_.reserve(room);
    touched_.reserve(room);
    leaving_.reserve(room);
    found_.reserve(room);
    events_.reserve(room);
    pendingExits_.reserve(room);
}

// Colliders look up their body again when one appears (only its subtree can gain
// it) or goes away (every collider still pointing at it, wherever it was moved).
void PhysicsWorld::RefreshBodies(Rigidbody* changed) {
    if (changed->world_ == this) {
        scratch_.clear();
        changed->gameObject().GetComponentsInChildren<Collider>(scratch_, true);
        for (Collider* c : scratch_)
            if (c->world_ == this) Rebody(*c);
        return;
    }
    while (Collider* c = changed->colliders_) Rebody(*c);
}

void PhysicsWorld::Rebody(Collider& c) {
    Rigidbody* was = c.body_;
    SetBody(c, FindBody(c));
    if (c.body_ != was) Changed(c);
}

// ---- The step -------------------------------------------------------------------

void PhysicsWorld::Simulate(float dt) {
    if (bodyHoles_) {
        bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = int(i);
        bodyHoles_ = false;
    }
    Integrate(dt);
    RefreshEntries();
    ResolveGround(dt);
    Sweep();
    Dispatch();
    stats_.colliders = entries_.size();
    stats_.bodies = bodies_.size();
    stats_.overlaps = livePairs_;
}

void PhysicsWorld::Integrate(float dt) {
    for (Rigidbody* b : awake_) {
        Vector3 v = b->velocity + (b->force_ + (b->useGravity ? gravity : Vector3(0))) * dt;
        Vector3 w = b->angularVelocity + b->torque_ * dt;
        b->force_ = b->torque_ = Vector3(0);
        v *= 1.f / (1.f + std::max(0.f, b->drag) * dt);
        w *= 1.f / (1.f + std::max(0.f, b->angularDrag) * dt);
        for (int k = 0; k < 3; ++k) {
            if (b->constraints & (kFreezePositionX << k)) v[k] = 0;
            if (b->constraints & (kFreezeRotationX << k)) w[k] = 0;
        }
        b->velocity = v;
        b->angularVelocity = w;
        Transform& t = b->transform();
        if (v != Vector3(0)) t.SetPosition(t.position() + v * dt);
        float speed = glm::length(w);
        if (speed > 1e-6f) t.SetRotation(glm::normalize(glm::angleAxis(speed * dt, w / speed) * t.rotation()));
    }
}

void PhysicsWorld::RefreshEntries() {
    for (uint32_t i : moved_) stepMoved_[i] = 0; // the last step's
    moved_.clear();
    // Left entries cost the sweep nothing, so they are dropped in one pass once an
    // eighth have gone, or while there is still room for the colliders a frame
    // brings back (pooled ones come back as new entries), so the lists need not grow.
    if (const size_t room = entries_.capacity() - entries_.size();
        deadEntries_ &&
        (deadEntries_ >= 64 + entries_.size() / 8 || room < std::min<size_t>(256, entries_.capacity() / 4)))
        CompactEntries();
    // Only what told the world of a change is looked at.
    for (size_t q = 0; q < changed_.size(); ++q) {
        const uint32_t i = changed_[q];
        Entry& e = entries_[i];
        if (!e.c) continue; // left since
        Collider& c = *e.c;
        const Transform& t = c.transform();
        if (t.parent() != e.parent) {
            e.parent = t.parent();
            SetBody(c, FindBody(c));
        }
        bool changed = e.fresh || c.body_ != e.body || c.isTrigger != e.trigger;
        // Static scenery keeps its shape until it moves or is resized.
        if (t.changeStamp() != e.stamp || c.version_ != e.version) {
            e.stamp = t.changeStamp();
            e.version = c.version_;
            e.shape = c.worldShape();
            e.box = shapes::Aabb(e.shape);
            changed = true;
        }
        e.queued = false;
        if (changed) {
            stepMoved_[i] = 1;
            e.fresh = false;
            e.body = c.body_;
            e.trigger = c.isTrigger;
            moved_.push_back(i);
        }
    }
    changed_.clear();
}

void PhysicsWorld::CompactEntries() {
    remap_.assign(entries_.size(), -1);
    size_t w = 0;
    for (size_t r = 0; r < entries_.size(); ++r)
        if (entries_[r].c) {
            remap_[r] = int(w);
            entries_[w] = entries_[r];
            entries_[w].c->slot_ = int(w);
            ++w;
        }
    entries_.resize(w);
    stepMoved_.resize(w);
    // Dropping keys keeps the rest in order.
    size_t k = 0;
    for (const SweepKey& key : sorted_)
        if (int to = remap_[key.index]; to >= 0) {
            entries_[size_t(to)].key = uint32_t(k);
            sorted_[k] = key;
            sorted_[k++].index = uint32_t(to);
        }
    sorted_.resize(k);
    auto gone = [this](uint32_t& i) { return (i = uint32_t(remap_[i])) == uint32_t(-1); };
    std::erase_if(wide_, gone);
    std::erase_if(changed_, gone);
    deadEntries_ = 0;
}

void PhysicsWorld::ResolveGround(float dt) {
    if (!groundEnabled) return;
    bool any = false;
    for (Rigidbody* b : awake_) {
        b->lowest_ = std::numeric_limits<float>::max();
        b->hasSolid_ = false;
        b->grounded_ = false;
        for (const Collider* c = b->colliders_; c; c = c->bodyNext_) {
            const Entry& e = entries_[size_t(c->slot_)];
            if (e.trigger) continue;
            b->hasSolid_ = true;
            b->lowest_ = std::min(b->lowest_, e.box.min.y);
            any = true;
        }
    }
    if (!any) return;
    bool moved = false;
    for (Rigidbody* b : awake_) {
        if (!b->hasSolid_ || b->lowest_ > groundHeight + 1e-4f) continue;
        b->grounded_ = true;
        float push = groundHeight - b->lowest_;
        b->lowest_ = push > 0 ? push : 0; // reused below as this step's lift
        if (push > 0) {
            Transform& t = b->transform();
            t.SetPosition(t.position() + Vector3(0, push, 0));
            moved = true;
        }
        Vector3& v = b->velocity;
        if (v.y < 0) v.y = -v.y * std::clamp(b->bounciness, 0.f, 1.f);
        if (v.y < kRestSpeed) v.y = 0;
        // Coulomb friction against the weight, then rolling resistance on the spin.
        Vector3 flat(v.x, 0, v.z);
        float speed = glm::length(flat);
        float slow = std::max(0.f, b->friction) * glm::length(gravity) * dt;
        if (speed > 0) {
            float keep = speed > slow ? (speed - slow) / speed : 0.f;
            v.x *= keep;
            v.z *= keep;
        }
        b->angularVelocity *= std::max(0.f, 1.f - 5.f * std::max(0.f, b->friction) * dt);
    }
    if (!moved) return;
    for (Rigidbody* b : awake_) {
        if (!b->grounded_ || b->lowest_ <= 0) continue;
        for (const Collider* c = b->colliders_; c; c = c->bodyNext_) {
        const uint32_t i = uint32_t(c->slot_);
        Entry& e = entries_[i];
        Vector3 lift(0, b->lowest_, 0);
        e.shape.center += lift;
        e.shape.p0 += lift;
        e.shape.p1 += lift;
        e.box.min += lift;
        e.box.max += lift;
        if (!stepMoved_[i]) {
            stepMoved_[i] = 1;
            moved_.push_back(i);
        }
        }
    }
}

void PhysicsWorld::SetKey(SweepKey& k, const Entry& e) {
    k.minZ = e.box.min.z;
    k.maxZ = e.box.max.z;
    k.minX = e.box.min.x;
    k.maxX = e.box.max.x;
    k.minY = e.box.min.y;
    k.maxY = e.box.max.y;
    k.body = e.body;
    k.trigger = e.trigger;
    // A broken transform must not break the ordering the sort relies on; such a
    // collider sorts last and touches nothing until it is sane again.
    k.valid = std::isfinite(k.minZ + k.maxZ + k.minX + k.maxX + k.minY + k.maxY);
    if (!k.valid) k.minZ = k.maxZ = std::numeric_limits<float>::infinity();
    const bool wide = k.valid && k.maxZ - k.minZ > kWide;
    if (wide != k.wide) {
        if (wide)
            wide_.push_back(k.index);
        else
            wide_.erase(std::find(wide_.begin(), wide_.end(), k.index));
        k.wide = wide;
    }
}

void PhysicsWorld::PlaceKey(size_t at, const SweepKey& k) {
    sorted_[at] = k;
    entries_[k.index].key = uint32_t(at);
}

void PhysicsWorld::SortKeys() {
    // The keys stand sorted by the values they had (fresh ones last, at infinity),
    // so each changed key in turn slides from there to its new place: the cost is
    // about the number of places things moved. A shuffled list (a level just built
    // out of order) goes to std::sort.
    size_t budget = 8 * sorted_.size() + 64;
    for (size_t m = 0; m < moved_.size(); ++m) {
        const Entry& e = entries_[moved_[m]];
        const size_t from = e.key;
        SetKey(sorted_[from], e);
        const SweepKey k = sorted_[from];
        size_t j = from;
        for (; j > 0 && sorted_[j - 1].minZ > k.minZ; --j) PlaceKey(j, sorted_[j - 1]);
        for (; j + 1 < sorted_.size() && sorted_[j + 1].minZ < k.minZ; ++j) PlaceKey(j, sorted_[j + 1]);
        PlaceKey(j, k);
        const size_t moved = j > from ? j - from : from - j;
        if (moved >= budget) {
            for (size_t r = m + 1; r < moved_.size(); ++r)
                SetKey(sorted_[entries_[moved_[r]].key], entries_[moved_[r]]);
            std::sort(sorted_.begin(), sorted_.end(),
                      [](const SweepKey& x, const SweepKey& y) { return x.minZ < y.minZ; });
            for (size_t p = 0; p < sorted_.size(); ++p) entries_[sorted_[p].index].key = uint32_t(p);
            return;
        }
        budget -= moved;
    }
}

void PhysicsWorld::TryPair(const SweepKey& a, const SweepKey& b) {
    if (!(a.trigger || b.trigger) || a.body == b.body) return; // also drops static-static
    if (a.minX > b.maxX || a.maxX < b.minX || a.minY > b.maxY || a.maxY < b.minY) return;
    ++checks_;
    const Entry& ea = entries_[a.index];
    const Entry& eb = entries_[b.index];
    if (!shapes::Overlap(ea.shape, eb.shape)) return;
    const bool aFirst = ea.c->id_ < eb.c->id_;
    found_.push_back(
        {Key(ea.c, eb.c), aFirst ? ea.c : eb.c, aFirst ? eb.c : ea.c, StayHeard(*ea.c) || StayHeard(*eb.c)});
}

void PhysicsWorld::Sweep() {
    SortKeys();
    // Room for twice as many overlaps as colliders (at least 512) before the first
    // step, so a busy moment in play does not grow the lists.
    MakePairRoom(std::max<size_t>(512, 2 * sorted_.size()));
    found_.clear();
    checks_ = 0;
    // Only pairs with a changed side are looked for: the others stand as they were.
    const size_t n = sorted_.size();
    if (moved_.size() * 4 >= n) {
        // Most colliders changed (a busy fight): one sweep over all of them costs less
        // than a search around each changed one.
        for (size_t i = 0; i < n; ++i) {
            const SweepKey& a = sorted_[i];
            if (!a.valid) continue;
            for (size_t j = i + 1; j < n && sorted_[j].minZ <= a.maxZ; ++j)
                if (const SweepKey& b = sorted_[j]; b.valid && (stepMoved_[a.index] || stepMoved_[b.index]))
                    TryPair(a, b);
        }
    } else {
        // Each pair with a changed side is tried once: a changed key tries the keys
        // after it that it reaches, the unchanged ones before it that reach it and the
        // unchanged wide keys; a changed wide key tries every key it reaches but the
        // changed wide ones before it.
        for (uint32_t i : moved_) {
            const size_t p = entries_[i].key;
            const SweepKey& a = sorted_[p];
            if (!a.valid) continue;
            if (a.wide) {
                for (size_t j = 0; j < n && sorted_[j].minZ <= a.maxZ; ++j) {
                    const SweepKey& b = sorted_[j];
                    if (j == p || !b.valid || b.maxZ < a.minZ) continue;
                    if (b.wide && stepMoved_[b.index] && j < p) continue;
                    TryPair(a, b);
                }
                continue;
            }
            for (size_t j = p + 1; j < n && sorted_[j].minZ <= a.maxZ; ++j)
                if (const SweepKey& b = sorted_[j]; b.valid && !b.wide) TryPair(a, b);
            for (size_t j = p; j-- > 0 && sorted_[j].minZ >= a.minZ - kWide;)
                if (const SweepKey& b = sorted_[j]; b.valid && !b.wide && b.maxZ >= a.minZ && !stepMoved_[b.index])
                    TryPair(a, b);
            for (uint32_t w : wide_) {
                const SweepKey& b = sorted_[entries_[w].key];
                if (!stepMoved_[w] && b.minZ <= a.maxZ && b.maxZ >= a.minZ) TryPair(a, b);
            }
        }
    }
    stats_.narrowChecks = checks_;
    std::sort(found_.begin(), found_.end());
    ComparePairs();
}

// Raises what changed since the last step: the changed colliders' old pairs against
// what their sweep found, and the stays of the pairs left alone that someone hears.
// Every pair has one event at most, and they go out in key order.
void PhysicsWorld::ComparePairs() {
    // Who hears a stay changes only with the components that take stays.
    if (rt_.stayHandlersStamp() != stayStamp_) {
        stayStamp_ = rt_.stayHandlersStamp();
        for (uint32_t k = 0; k < pairs_.size(); ++k)
            if (const Pair& q = pairs_[k]; !q.dead) SetHeard(k, StayHeard(*q.a) || StayHeard(*q.b));
    }
    touched_.clear();
    for (uint32_t i : moved_) {
        const Collider* c = entries_[i].c;
        for (uint32_t k = c->firstPair_; k != kNoPair;) {
            const Pair& q = pairs_[k];
            const bool isA = q.a == c;
            // A pair of two changed colliders is taken from its first side only.
            if (isA || !stepMoved_[size_t(q.a->slot_)]) touched_.push_back(k);
            k = isA ? q.nextA : q.nextB;
        }
    }
    std::sort(touched_.begin(), touched_.end(),
              [this](uint32_t x, uint32_t y) { return pairs_[x].key < pairs_[y].key; });
    events_.clear();
    size_t i = 0, j = 0;
    while (i < touched_.size() || j < found_.size()) {
        const uint64_t oldKey = i < touched_.size() ? pairs_[touched_[i]].key : ~uint64_t(0);
        if (j == found_.size() || (i < touched_.size() && oldKey < found_[j].key)) {
            const uint32_t k = touched_[i++];
            const Pair& old = pairs_[k];
            if (old.entered) events_.push_back({EventKind::Exit, kNoPair, old.key, old.a, old.b});
            FreePair(k); // its slot may take a pair found below: the Exit does not need it
        } else if (i == touched_.size() || found_[j].key < oldKey) {
            const Found& f = found_[j++];
            events_.push_back({EventKind::Enter, NewPair(f), f.key, f.a, f.b});
        } else {
            const uint32_t k = touched_[i++];
            SetHeard(k, found_[j++].heard);
            const Pair& cur = pairs_[k];
            if (!cur.entered) events_.push_back({EventKind::Enter, k, cur.key, cur.a, cur.b});
            else if (cur.heard) // nobody hears most stays
                events_.push_back({EventKind::Stay, k, cur.key, cur.a, cur.b});
        }
    }
    const size_t changedEvents = events_.size();
    for (uint32_t k : heard_) {
        const Pair& q = pairs_[k];
        if (stepMoved_[size_t(q.a->slot_)] || stepMoved_[size_t(q.b->slot_)]) continue; // done above
        events_.push_back({q.entered ? EventKind::Stay : EventKind::Enter, k, q.key, q.a, q.b});
    }
    if (events_.size() > changedEvents)
        std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
}

void PhysicsWorld::Dispatch() {
    dispatching_ = true;
    for (dispatchIndex_ = 0; dispatchIndex_ < events_.size(); ++dispatchIndex_) {
        Event e = events_[dispatchIndex_];
        if (!e.a) continue; // one side left during this dispatch
        if (e.kind == EventKind::Enter) {
            Pair& p = pairs_[e.pair];
            if (p.dead || p.key != e.key) continue;
            p.entered = true;
            ++stats_.enters;
        } else if (e.kind == EventKind::Stay) {
            ++stats_.stays;
        } else {
            ++stats_.exits;
        }
        Raise(e.kind, *e.a, *e.b);
        Raise(e.kind, *e.b, *e.a);
        if (!pendingExits_.empty()) DeliverPendingExits();
    }
    events_.clear();
    dispatching_ = false;
    DeliverPendingExits();
}

void PhysicsWorld::DeliverPendingExits() {
    if (deliveringExits_) return; // the outer loop picks up what is added meanwhile
    deliveringExits_ = true;
    for (size_t i = 0; i < pendingExits_.size(); ++i) {
        Event e = pendingExits_[i];
        ++stats_.exits;
        Raise(EventKind::Exit, *e.a, *e.b);
        Raise(EventKind::Exit, *e.b, *e.a);
    }
    pendingExits_.clear();
    deliveringExits_ = false;
}

void PhysicsWorld::Raise(EventKind kind, Collider& self, Collider& other) {
    if (kind != EventKind::Stay || self.gameObject().handlesTriggerStay()) RaiseOn(self.gameObject(), kind, other);
    // As usual, a body hears about the colliders of its children too.
    Rigidbody* body = self.world_ ? self.body_ : FindBody(self);
    if (body && &body->gameObject() != &self.gameObject() &&
        (kind != EventKind::Stay || body->gameObject().handlesTriggerStay()))
        RaiseOn(body->gameObject(), kind, other);
}

void PhysicsWorld::RaiseOn(GameObject& go, EventKind kind, Collider& other) {
    // An object going inactive or being destroyed hears nothing more, whatever the
    // order in which its components are switched off.
    if (go.destroyPending() || !go.activeInHierarchy()) return;
    const auto& comps = go.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || (kind == EventKind::Stay && !c->handlesTriggerStay())) continue;
        switch (kind) {
        case EventKind::Enter: c->OnTriggerEnter(other); break;
        case EventKind::Stay: c->OnTriggerStay(other); break;
        case EventKind::Exit: c->OnTriggerExit(other); break;
        }
        if (go.destroyPending() || !go.activeInHierarchy()) return;
    }
}

// ---- Queries ----------------------------------------------------------------------

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask,
                                QueryTriggers triggers) {
    out.clear();
    WorldShape probe = shapes::Sphere(center, radius);
    Bounds pb = shapes::Aabb(probe);
    for (const Entry& e : entries_) {
        Collider* c = e.c;
        if (!c) continue;
        if (triggers == QueryTriggers::Ignore && c->isTrigger) continue;
        int layer = c->gameObject().layer();
        if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) continue;
        WorldShape s = c->worldShape(); // transforms may have moved since the step
        if (!shapes::Aabb(s).Intersects(pb) || !shapes::Overlap(s, probe)) continue;
        out.push_back(c);
    }
    return int(out.size());
}

} // namespace engine
