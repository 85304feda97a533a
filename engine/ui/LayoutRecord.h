#pragma once
// What a layout pass read, word by word: the pass runs again only when a fresh record
// differs from the one kept from its last run.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine::ui {

struct LayoutRecord {
    std::vector<uint32_t> words;

    void Clear() { words.clear(); }
    void Add(uint32_t v) { words.push_back(v); }
    void Add(uint64_t v) {
        words.push_back(uint32_t(v));
        words.push_back(uint32_t(v >> 32));
    }
    void Add(int v) { Add(uint32_t(v)); }
    void Add(bool v) { Add(uint32_t(v)); }
    void Add(float v) { Add(std::bit_cast<uint32_t>(v)); }
    void Add(Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const void* p) { Add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    bool operator==(const LayoutRecord&) const = default;
};

} // namespace engine::ui
