#pragma once
// Reads the text of a level file into a LevelSaveContainer.
//
//     LevelReadResult r = ReadLevelFile(text, "Level_7.json");
//     if (!r.ok) Log::Error(r.error);   // e.g. "Level_7.json: malformed JSON at byte 120: ..."
//
// Each record's class is chosen by its `Type` (CreateRecordForType), at any depth;
// keys are matched by name in any order and unknown keys are ignored; a null list
// reads as empty. Bad input never throws: the error names the file, the record
// path and what is wrong (and the byte position for JSON syntax errors): an empty
// file, malformed or truncated JSON, a wrong value type, a record without `Type`,
// a number that does not fit its field or a double, nesting deeper than
// kMaxLevelNesting, a text longer than kMaxLevelFileBytes.
//
// A transform missing from a record, or missing some of its members, reads as the
// identity for what is missing (scale 1).
#include <cstddef>
#include <string>
#include <string_view>

#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

// Deepest JSON nesting accepted (objects and arrays counted alike).
inline constexpr int kMaxLevelNesting = 32;
// Largest level text accepted; shipped levels are some 10 KB.
inline constexpr size_t kMaxLevelFileBytes = size_t(1) << 20;

struct LevelReadResult {
    bool ok = false;
    std::string error; // empty when ok
    LevelSaveContainer container;
};

LevelReadResult ReadLevelFile(std::string_view text, std::string_view fileName);

} // namespace Game
