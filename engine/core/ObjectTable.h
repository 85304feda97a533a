#pragma once
// The runtime's table of live objects. Every object takes a slot when it is made and
// gives it back when it dies; a weak handle is the slot plus the stamp the slot had,
// so checking one is an index and a compare, with no allocation per object.
//
// Stamps come from one counter for the whole process and are never reused, so a
// handle kept past its object, or past its runtime, never matches a later object in
// that slot. Free slots are chained through the table: taking and giving back a slot
// neither searches nor allocates once the table has grown to the scene's size.
//
// The runtime owns its table and makes it the live one for as long as it exists (one
// runtime at a time); handles resolve against the live table. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

struct ObjectHandle {
    uint32_t slot = 0;
    uint32_t stamp = 0; // 0: no object
    bool operator==(const ObjectHandle&) const = default;
};

class ObjectTable {
public:
    ObjectTable();
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // The table objects register with, or null when no runtime exists.
    static ObjectTable* Live() { return live_; }
    // True while the object the handle was taken from is alive in the live table.
    static bool IsAlive(ObjectHandle h) {
        const ObjectTable* t = live_;
        return h.stamp != 0 && t && h.slot < t->slots_.size() && t->slots_[h.slot].stamp == h.stamp;
    }

    ObjectHandle Add(Object* object);
    // Gives the slot back; a handle that no longer matches is ignored.
    void Remove(ObjectHandle h);
    Object* Find(ObjectHandle h) const { return IsMine(h) ? slots_[h.slot].object : nullptr; }

    size_t liveCount() const { return live_count_; }
    size_t slotCount() const { return slots_.size(); }

private:
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    struct Slot {
        Object* object = nullptr;
        uint32_t stamp = 0; // 0 while free
        uint32_t nextFree = kNoSlot;
    };
    bool IsMine(ObjectHandle h) const { return h.stamp != 0 && h.slot < slots_.size() && slots_[h.slot].stamp == h.stamp; }

    std::vector<Slot> slots_;
    uint32_t freeHead_ = kNoSlot;
    size_t live_count_ = 0;
    ObjectTable* previous_ = nullptr;

    inline static ObjectTable* live_ = nullptr;
    inline static uint32_t nextStamp_ = 1;
};

} // namespace engine
