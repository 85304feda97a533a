#pragma once
// The object templates of the road's pickups and boxes, added to the loader's table.
namespace Game {

class LevelLoaderPrefabSettings;

// Cylinders (three sizes), the breakable object and the road bullet.
void AddCollectableTemplates(LevelLoaderPrefabSettings& table);
// The ammo box and the money box.
void AddBoxTemplates(LevelLoaderPrefabSettings& table);

} // namespace Game
