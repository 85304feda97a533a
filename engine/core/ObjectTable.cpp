/*
 * Hands out and takes back object slots through a free chain, so the slot freed last is reused
 * first.
 */
#include "engine/core/ObjectTable.h"

namespace engine {

// Remembers the table that was live before, which the destructor puts back.
ObjectTable::ObjectTable() : previous_(live_) {
    // A level's worth of objects, transforms and components without regrowing.
    slots_.reserve(16384);
    live_ = this;
}

ObjectTable::~ObjectTable() {
    if (live_ == this) live_ = previous_;
}

ObjectHandle ObjectTable::Add(Object* object) {
    uint32_t slot;
    if (freeHead_ != kNoSlot) {
        slot = freeHead_;
        freeHead_ = slots_[slot].nextFree;
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    if (nextStamp_ == 0) nextStamp_ = 1; // after four billion objects: 0 means none
    Slot& s = slots_[slot];
    s.object = object;
    s.stamp = nextStamp_++;
    s.nextFree = kNoSlot;
    ++live_count_;
    return {slot, s.stamp};
}

void ObjectTable::Remove(ObjectHandle h) {
    // Stops a stale handle, which would otherwise chain a free slot twice or evict the slot's new
    // object.
    if (!IsMine(h)) return;
    Slot& s = slots_[h.slot];
    s.object = nullptr;
    s.stamp = 0;
    s.nextFree = freeHead_;
    freeHead_ = h.slot;
    --live_count_;
}

} // namespace engine
