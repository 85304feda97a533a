#pragma once
// What every level record shares. The concrete records (ThiefSL, GateSL, ...) are
// declared beside their components and name the component's data: each lists its
// stored fields in file order (VisitFields), fills them from its marked authoring
// object (OnSave) and applies them to the object built from its kind's template
// (OnLoad; some also place the object their own way in OnSetTransform).
//
//   CreateRecordForType(kind)   the record class the reader uses for a kind; a
//                               kind without a class of its own (0, 17, numbers
//                               outside the table) gives a JumperSL.
//   RecordClassNameForType(k)   the writer's class name for a kind; empty for 0 and 17.
//
// Holders of nested records: GatesSL, GateStairSL, CenteredRotatingPlatformSL,
// RotatingPlatformSL (lists) and RiserPlatformSL (one record).
#include <optional>
#include <string_view>
#include <vector>

#include "game/world/levelfile/SaveableLevelObject.h"

namespace Game {

SaveableLevelObjectPtr CreateRecordForType(LevelObjectTypes kind);
std::string_view RecordClassNameForType(LevelObjectTypes kind);

// A record class with no settings of its own.
class PlainRecord : public SaveableLevelObject {
public:
    void OnSave() override {}
    void OnLoad(ILevelObjectFactory&, engine::GameObject&) override {}
};

// Shared by the four holders that keep a list of nested records.
class NestedRecordHolder : public SaveableLevelObject {
public:
    SaveableLevelObjectList SaveableLevelObjects;
    void CollectNested(std::vector<const SaveableLevelObject*>& out) const override;

protected:
    // Records of the active markers under `root` (root's own first, depth first),
    // skipping the first `skip` of them.
    void SaveNestedUnder(engine::GameObject& root, int skip);
    // Loads nested record i under parents[i]. Records past the anchors (or on an
    // anchor that is gone) ride `holder` itself at their stored placement, with one
    // warning naming the record.
    void LoadNestedUnder(ILevelObjectFactory& factory, const std::vector<engine::Transform*>& parents,
                         engine::GameObject& holder, std::string_view what);
    void LoadNestedUnder(ILevelObjectFactory& factory, engine::Transform& parent);
};

} // namespace Game
