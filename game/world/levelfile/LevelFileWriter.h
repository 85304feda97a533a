#pragma once
// Writes a LevelSaveContainer as level-file text: compact one-line JSON, keys in
// field order (LevelID, SaveableObjectList; each record: TransformVariables, Type,
// then its own fields), enumerations as numbers, empty optional groups as null.
//
// Floats are written as the shortest text that reads back to the same float, with
// ".0" added to whole numbers ("1.0", "0.25", "1E+10", "1E-05"). A NaN or infinite
// value cannot be stored as a JSON number: WriteLevelJson throws LevelSaveError
// naming the field.
#include <string>

#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

std::string WriteLevelJson(const LevelSaveContainer& container);

// One float in the file's number format (finite values only).
std::string FormatLevelFloat(float value);

} // namespace Game
