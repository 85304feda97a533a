#pragma once
// The 25 concrete level records. Each lists its stored fields in file order
// (VisitFields), fills them from its marked authoring object (OnSave) and applies
// them to the object built from its kind's template (OnLoad; GateSL, GateStairSL
// and SlowerSL also place the object their own way in OnSetTransform).
//
//   CreateRecordForType(kind)   the record class the reader uses for a kind; a
//                               kind without a class of its own (0, 17, outside
//                               1..46) gives a JumperSL.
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

class AmmoBoxSL final : public SaveableLevelObject {
public:
    float PowerRandomRangeX = 0;
    float PowerRandomRangeY = 0;
    int TotalHit = 0;
    int ExplodeCountThreshold = 0;
    int AmmoDropFrequence = 0;
    std::string_view ClassName() const override { return "AmmoBoxSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class CalendarLevelEndSL final : public PlainRecord {
public:
    std::string_view ClassName() const override { return "CalendarLevelEndSL"; }
};

class CenteredRotatingPlatformSL final : public NestedRecordHolder {
public:
    std::string_view ClassName() const override { return "CenteredRotatingPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

class CollectableBulletSL final : public SaveableLevelObject {
public:
    float PowerValue = 0;
    std::string_view ClassName() const override { return "CollectableBulletSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class CollectableCapacitySL final : public SaveableLevelObject {
public:
    float Healt = 0;
    Game::TransformVariables Position; // never filled; read and ignored
    std::string_view ClassName() const override { return "CollectableCapacitySL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class CollectableCylinderSL final : public SaveableLevelObject {
public:
    float Health = 0;
    int BulletPower = 0;
    bool StaticBullet = false;
    int CollectableType = 0; // CollectableRuloTypes
    Game::TransformVariables ParentVariables;
    std::string_view ClassName() const override { return "CollectableCylinderSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class CollectableFractureSL final : public SaveableLevelObject {
public:
    float Health = 0;
    int FractureCount = 0;
    float EvolveValPerCube = 0;
    int MaterialIndex = 0;
    Game::TransformVariables ParentTransform;
    std::string_view ClassName() const override { return "CollectableFractureSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class CollectableGameBoxSL final : public SaveableLevelObject {
public:
    float Health = 0;
    float Money = 0;
    std::string_view ClassName() const override { return "CollectableGameBoxSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class EnemyGunmanSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    bool ShowHealtAsText = false;
    std::string_view ClassName() const override { return "EnemyGunmanSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class ExplosiveBarrelSL final : public SaveableLevelObject {
public:
    int Health = 0;
    int Damage = 0;
    std::string_view ClassName() const override { return "ExplosiveBarrelSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

// Gate placement: world position from Data.MoveablePosition, template rotation and scale.
class GateSL final : public SaveableLevelObject {
public:
    std::optional<GateData> Data;
    std::string_view ClassName() const override { return "GateSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

class GatesSL final : public NestedRecordHolder {
public:
    std::optional<std::vector<GateData>> GateSLList; // never filled; written as null
    std::string_view ClassName() const override { return "GatesSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

class GateStairSL final : public NestedRecordHolder {
public:
    std::optional<GateData> Data;
    std::string_view ClassName() const override { return "GateStairSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

class JumperSL final : public SaveableLevelObject {
public:
    float JumpDistance = 0;
    int JumperType = 0; // JumperTypes; not applied, the template carries the kind
    std::string_view ClassName() const override { return "JumperSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class LevelEndBossSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    std::string_view ClassName() const override { return "LevelEndBossSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class MiniGameManagerSL final : public SaveableLevelObject {
public:
    int Count = 0;
    std::vector<Game::TransformVariables> MGTransformVariables;
    std::string_view ClassName() const override { return "MiniGameManagerSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

class MoneySL final : public SaveableLevelObject {
public:
    float RewardedMoney = 0;
    bool IsCollectable = false;
    std::string_view ClassName() const override { return "MoneySL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class MovingObstacleMaceSL final : public SaveableLevelObject {
public:
    float Distance = 0;
    float Speed = 0;
    int Health = 0;
    bool CanMove = false;
    Game::Position MoveableEndPosition;
    float MoveableSpeed = 0;
    float MoveableDistance = 0;
    std::string_view ClassName() const override { return "MovingObstacleMaceSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class MultiplyBulletSL final : public PlainRecord {
public:
    std::string_view ClassName() const override { return "MultiplyBulletSL"; }
};

class ObstacleSL final : public SaveableLevelObject {
public:
    int Health = 0;
    bool CanMove = false;
    Game::Position MoveableEndPosition;
    float MoveableSpeed = 0;
    float MoveableDistance = 0;
    std::string_view ClassName() const override { return "ObstacleSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

class RiserPlatformSL final : public SaveableLevelObject {
public:
    int PlatformType = 0; // LevelObjectTypes of the carried object
    SaveableLevelObjectPtr SaveableLevelObject;
    std::string_view ClassName() const override { return "RiserPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
    void CollectNested(std::vector<const Game::SaveableLevelObject*>& out) const override;
};

class RotatingPlatformSL final : public NestedRecordHolder {
public:
    std::string_view ClassName() const override { return "RotatingPlatformSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory& factory, engine::GameObject& obj) override;
};

class ShootBlockSL final : public SaveableLevelObject {
public:
    int TotalOnLevelPercentage = 0;
    std::string_view ClassName() const override { return "ShootBlockSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

// The envelope places the slower inside its holder; ParentVariables places the holder.
class SlowerSL final : public SaveableLevelObject {
public:
    Game::TransformVariables ParentVariables;
    std::string_view ClassName() const override { return "SlowerSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
    void OnSetTransform(engine::GameObject& obj, bool isTransformSet) override;
};

class ThiefSL final : public SaveableLevelObject {
public:
    int TotalHit = 0;
    int MoneyDropFrequence = 0;
    Game::Position MoveEndPosition;
    float MoveSpeed = 0;
    float MoveDistance = 0;
    std::string_view ClassName() const override { return "ThiefSL"; }
    void VisitFields(FieldVisitor& v) override;
    void OnSave() override;
    void OnLoad(ILevelObjectFactory&, engine::GameObject& obj) override;
};

} // namespace Game
