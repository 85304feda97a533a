#pragma once
// The authoring marker: an object carrying it becomes one level record when the
// level is saved. Save() finds the first row of the component table the object
// carries (Gates, Gate, EnemyGunman, ... LevelEndBossController), refines the kind
// from that component's own type field and returns the filled record.
//
// Throws LevelSaveError with the fixed messages for a component whose type field
// has no kind ("Obstacle type has no VARIABLES!", "Rulo type is NONE!:None", ...),
// and when the object carries none of the table's components.
#include <vector>

#include "engine/core/Component.h"
#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

class SaveableLevelObjectMono : public engine::Component {
public:
    SaveableLevelObjectPtr Save();

    // The refined kind of this object for one table row (the row's base kind),
    // read from the component of that row on this object.
    LevelObjectTypes GetType(LevelObjectTypes rowKind) const;

    // The markers that become records below `root`, depth first, active objects
    // only. A marker on a holder (group, platform, riser, shoot block) is taken but
    // not searched below: its record saves what stands on it. Objects carrying
    // StairsController are skipped with everything below them (the stairs gate's
    // record saves those) unless `intoStairs`. `root`'s own marker is taken only
    // when includeRoot.
    static void CollectMarkers(engine::GameObject& root, bool includeRoot, bool intoStairs,
                               std::vector<SaveableLevelObjectMono*>& out);
};

} // namespace Game
