#pragma once
// The authoring marker: an object carrying it becomes one level record when the
// level is saved. Save() finds the first row of the component table the object
// carries (Gates, Gate, EnemyGunman, ... LevelEndBossController), refines the kind
// from that component's own type field and returns the filled record.
//
// Throws LevelSaveError with the fixed messages for a component whose type field
// has no kind ("Obstacle type has no VARIABLES!", "Rulo type is NONE!:None", ...),
// and when the object carries none of the table's components.
#include "engine/core/Component.h"
#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

class SaveableLevelObjectMono : public engine::Component {
public:
    SaveableLevelObjectPtr Save();

    // The refined kind of this object for one table row (the row's base kind),
    // read from the component of that row on this object.
    LevelObjectTypes GetType(LevelObjectTypes rowKind) const;
};

} // namespace Game
