#pragma once
// The three splitting turrets' templates and the table registration.
namespace Game {
class LevelLoaderPrefabSettings;
void RegisterTurretTemplates(LevelLoaderPrefabSettings& table);
} // namespace Game
