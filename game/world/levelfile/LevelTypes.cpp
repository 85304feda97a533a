/*
 * Builds a level's file name and its extensionless resource name from one unpadded number.
 */
#include "game/world/levelfile/LevelTypes.h"

namespace Game {

std::string LevelFileName(int levelNumber) { return "Level_" + std::to_string(levelNumber) + ".json"; }

std::string LevelResourceName(int levelNumber) { return "Levels/JSON/Level_" + std::to_string(levelNumber); }

} // namespace Game
