#include "game/world/levelfile/LevelRecords.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/world/boxes/CollectableAmmoBox.h"
#include "game/world/boxes/CollectableGameBox.h"
#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableFracture.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/enemies/EnemyGunman.h"
#include "game/world/enemies/ExplosiveBarrel.h"
#include "game/world/enemies/LevelEndBossController.h"
#include "game/world/enemies/ShootBlock.h"
#include "game/world/enemies/ThiefController.h"
#include "game/world/gates/Gate.h"
#include "game/world/levelfile/RoadKinds.h"
#include "game/world/levelfile/SaveableLevelObjectMono.h"
#include "game/world/minigame/CollectableCapacity.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/money/Money.h"
#include "game/world/movers/Moveable.h"
#include "game/world/obstacles/MovingObstacleMace.h"
#include "game/world/obstacles/Slower.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"
#include "game/world/stairs/StairsController.h"

namespace Game {

namespace {

using engine::GameObject;
using engine::Transform;

template <class T>
const char* ComponentName();
#define GR_COMPONENT_NAME(T) \
    template <>              \
    const char* ComponentName<T>() { return #T; }
GR_COMPONENT_NAME(CollectableAmmoBox)
GR_COMPONENT_NAME(CollectableGameBox)
GR_COMPONENT_NAME(BulletCollectable)
GR_COMPONENT_NAME(CollectableFracture)
GR_COMPONENT_NAME(CollectableRuloController)
GR_COMPONENT_NAME(CollectableCapacity)
GR_COMPONENT_NAME(EnemyGunman)
GR_COMPONENT_NAME(ExplosiveBarrel)
GR_COMPONENT_NAME(LevelEndBossController)
GR_COMPONENT_NAME(ShootBlock)
GR_COMPONENT_NAME(ThiefController)
GR_COMPONENT_NAME(ThiefMovement)
GR_COMPONENT_NAME(Gate)
GR_COMPONENT_NAME(Money)
GR_COMPONENT_NAME(MovingObstacleMace)
GR_COMPONENT_NAME(Obstacle)
GR_COMPONENT_NAME(Slower)
GR_COMPONENT_NAME(Jumper)
GR_COMPONENT_NAME(RiserPlatform)
GR_COMPONENT_NAME(RotatingPlatform)
GR_COMPONENT_NAME(CenteredRotatingPlatform)
GR_COMPONENT_NAME(StairsController)
#undef GR_COMPONENT_NAME

std::string KindLabel(const SaveableLevelObject& r) {
    std::string out = std::to_string(static_cast<int>(r.Type));
    std::string_view name = LevelObjectTypeName(r.Type);
    if (!name.empty()) out.append(" ").append(name);
    return out;
}

// The first T on the built object or below it; the template must provide one.
template <class T>
T& OnBuilt(const SaveableLevelObject& r, GameObject& obj, bool includeInactive = false) {
    if (T* c = obj.GetComponentInChildren<T>(includeInactive)) return *c;
    throw LevelLoadError(std::string(r.ClassName()) + ": the template of kind " + KindLabel(r) + " has no " +
                         ComponentName<T>());
}

// The first T on the marked object or below it.
template <class T>
T& OnMarker(GameObject& marker) {
    if (T* c = marker.GetComponentInChildren<T>()) return *c;
    throw LevelSaveError(std::string("no ") + ComponentName<T>() + " on the marked object");
}

TransformVariables WorldPlacement(const Transform& t) {
    return {FromVector<Position>(t.position()), FromVector<Rotation>(t.eulerAngles()),
            FromVector<Scale>(t.localScale())};
}

void ApplyWorldPlacement(Transform& t, const TransformVariables& v) {
    t.SetPosition(ToVector(v.Position));
    t.SetEulerAngles(ToVector(v.Rotation));
    t.SetLocalScale(ToVector(v.Scale));
}

const Transform& ParentOf(GameObject& obj) {
    if (const Transform* p = obj.transform().parent()) return *p;
    throw LevelSaveError("'" + obj.name() + "' needs a parent object");
}

GateData MakeGateData(GameObject& marker) {
    Gate& gate = OnMarker<Gate>(marker);
    Moveable* mover = gate.ParentMoveable();
    if (!mover) throw LevelSaveError("the gate's parent object carries no Moveable");
    GateData d;
    d.GateType = gate.GateType();
    const bool valueGate = d.GateType == GateType::Fire_Rate || d.GateType == GateType::Fire_Range;
    d.Value = (valueGate || d.GateType == GateType::Stairs) ? gate.Value() : 0.f;
    d.MultiplierValue = valueGate ? gate.MultiplierValue() : 0;
    d.Lock = gate.Lock;
    d.LockType = gate.Lock ? gate.LockType() : GateLockTypes::None;
    d.LockCount = gate.Lock ? gate.LockCount() : 0;
    d.MoveableActiveness = mover->enabled();
    if (d.MoveableActiveness)
        d.MoveableVariables = MoveableVariables{mover->MoveableType(), FromVector<Position>(mover->EndPosition()), 0, 0};
    d.MoveablePosition = FromVector<Position>(mover->transform().position());
    d.GateModelPosition = FromVector<Position>(gate.transform().position());
    return d;
}

const GateData& RequireGateData(const SaveableLevelObject& r, const std::optional<GateData>& data) {
    if (!data) throw LevelLoadError(std::string(r.ClassName()) + ": the gate record has no Data");
    if (data->MoveableActiveness && !data->MoveableVariables)
        throw LevelLoadError(std::string(r.ClassName()) + ": MoveableActiveness is true but MoveableVariables is null");
    return *data;
}

void PlaceGate(const SaveableLevelObject& r, const std::optional<GateData>& data, GameObject& obj) {
    obj.transform().SetPosition(ToVector(RequireGateData(r, data).MoveablePosition));
}

void ApplyGate(const SaveableLevelObject& r, const std::optional<GateData>& data, GameObject& obj) {
    const GateData& d = RequireGateData(r, data);
    OnBuilt<Gate>(r, obj, true).SetData(d);
}

void SaveMoveable(Moveable* mover, Position& end, float& speed, float& distance) {
    if (!mover) return;
    end = FromVector<Position>(mover->EndPosition());
    speed = mover->Speed();
    distance = mover->Distance();
}

void LoadMoveable(Moveable* mover, const Position& end, float speed, float distance) {
    if (!mover) return;
    mover->SetEndPosition(ToVector(end));
    mover->SetSpeed(speed);
    mover->SetDistance(distance);
}

void VisitGateData(FieldVisitor& v, std::optional<GateData>& data) { v.Gate("Data", data); }

} // namespace

// ---- kinds --------------------------------------------------------------------

SaveableLevelObjectPtr CreateRecordForType(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    return row && row->record ? row->record() : std::make_unique<JumperSL>(); // 0, 17 and unknown numbers
}

std::string_view RecordClassNameForType(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    return row && row->record ? row->record()->ClassName() : std::string_view{};
}

// ---- nested holders -------------------------------------------------------------

void NestedRecordHolder::CollectNested(std::vector<const SaveableLevelObject*>& out) const {
    for (const auto& r : SaveableLevelObjects)
        if (r) out.push_back(r.get());
}

void NestedRecordHolder::SaveNestedUnder(GameObject& root, int skip) {
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(root, skip == 0, false, markers);
    for (SaveableLevelObjectMono* m : markers)
        if (auto r = m->Save()) SaveableLevelObjects.push_back(std::move(r));
}

void NestedRecordHolder::LoadNestedUnder(ILevelObjectFactory& factory, const std::vector<Transform*>& parents,
                                         GameObject& holder, std::string_view what) {
    int unanchored = 0;
    for (size_t i = 0; i < SaveableLevelObjects.size(); ++i) {
        if (!SaveableLevelObjects[i]) throw LevelLoadError(std::string(ClassName()) + ": nested record is null");
        const bool anchored = i < parents.size() && parents[i];
        unanchored += !anchored;
        SaveableLevelObjects[i]->Load(factory, anchored ? parents[i] : &holder.transform());
    }
    // A hand-edited file may list more than the template has room for: keep the level.
    if (unanchored == 0) return;
    const engine::Vector3 at = holder.transform().position();
    char where[64];
    std::snprintf(where, sizeof where, " at (%.2f, %.2f): ", double(at.x), double(at.z));
    engine::Log::Warning(std::string(ClassName()), where, unanchored, " of ", SaveableLevelObjects.size(),
                         " nested records have no anchor (the ", std::string(what), " has ", parents.size(),
                         " Parents); they ride the ", std::string(what), " itself");
}

void NestedRecordHolder::LoadNestedUnder(ILevelObjectFactory& factory, Transform& parent) {
    for (auto& r : SaveableLevelObjects) {
        if (!r) throw LevelLoadError(std::string(ClassName()) + ": nested record is null");
        r->Load(factory, &parent);
    }
}

// ---- records, alphabetically ----------------------------------------------------

void AmmoBoxSL::VisitFields(FieldVisitor& v) {
    v.Float("PowerRandomRangeX", PowerRandomRangeX);
    v.Float("PowerRandomRangeY", PowerRandomRangeY);
    v.Int("TotalHit", TotalHit);
    v.Int("ExplodeCountThreshold", ExplodeCountThreshold);
    v.Int("AmmoDropFrequence", AmmoDropFrequence);
}
void AmmoBoxSL::OnSave() {
    CollectableAmmoBoxData d = OnMarker<CollectableAmmoBox>(Marker()).GetData();
    PowerRandomRangeX = d.rangeX;
    PowerRandomRangeY = d.rangeY;
    TotalHit = d.totalHit;
    ExplodeCountThreshold = d.explodeThresh;
    AmmoDropFrequence = d.dropFrequence;
}
void AmmoBoxSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableAmmoBox>(*this, obj).SetData(PowerRandomRangeX, PowerRandomRangeY, TotalHit,
                                                    ExplodeCountThreshold, AmmoDropFrequence);
}

void CenteredRotatingPlatformSL::VisitFields(FieldVisitor& v) { v.RecordList("SaveableLevelObjects", SaveableLevelObjects); }
void CenteredRotatingPlatformSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void CenteredRotatingPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<CenteredRotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

void CollectableBulletSL::VisitFields(FieldVisitor& v) { v.Float("PowerValue", PowerValue); }
void CollectableBulletSL::OnSave() { PowerValue = OnMarker<BulletCollectable>(Marker()).GetPower(); }
void CollectableBulletSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<BulletCollectable>(*this, obj).SetPower(PowerValue);
    SaveableLevelObject::OnSetTransform(obj, true);
}

void CollectableCapacitySL::VisitFields(FieldVisitor& v) {
    v.Float("Healt", Healt);
    v.Transform("Position", Position);
}
void CollectableCapacitySL::OnSave() {
    CollectableCapacity& c = OnMarker<CollectableCapacity>(Marker());
    Healt = c.Healt();
    TransformVariables = WorldPlacement(c.RootTransform());
}
void CollectableCapacitySL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    CollectableCapacity& c = OnBuilt<CollectableCapacity>(*this, obj);
    c.SetHealt(Healt);
    ApplyWorldPlacement(c.RootTransform(), TransformVariables);
}

void CollectableCylinderSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Int("BulletPower", BulletPower);
    v.Bool("StaticBullet", StaticBullet);
    v.Int("CollectableType", CollectableType);
    v.Transform("ParentVariables", ParentVariables);
}
void CollectableCylinderSL::OnSave() {
    CollectableRuloController& c = OnMarker<CollectableRuloController>(Marker());
    CollectableRuloDatas d = c.GetDatas();
    BulletPower = d.bulletPower;
    StaticBullet = d.staticBullets;
    Health = d.healt;
    CollectableType = static_cast<int>(d.type);
    ParentVariables = WorldPlacement(ParentOf(c.gameObject()));
}
void CollectableCylinderSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableRuloController>(*this, obj)
        .SetDatas(BulletPower, StaticBullet, Health, static_cast<CollectableRuloTypes>(CollectableType));
    ApplyWorldPlacement(obj.transform(), ParentVariables);
}

void CollectableFractureSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Int("FractureCount", FractureCount);
    v.Float("EvolveValPerCube", EvolveValPerCube);
    v.Int("MaterialIndex", MaterialIndex);
    v.Transform("ParentTransform", ParentTransform);
}
void CollectableFractureSL::OnSave() {
    GameObject& marker = Marker();
    CollectableFracture* f = marker.GetComponent<CollectableFracture>();
    if (!f) throw LevelSaveError("no CollectableFracture on the marked object");
    CollectableFractureDatas d = f->GetDatas();
    Health = d.healt;
    FractureCount = d.fractureCount;
    EvolveValPerCube = d.evolveValuePerCube;
    MaterialIndex = d.materialIndex;
    ParentTransform = WorldPlacement(ParentOf(marker));
}
void CollectableFractureSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    CollectableFracture& f = OnBuilt<CollectableFracture>(*this, obj);
    if (!f.SetDatas(Health, FractureCount, EvolveValPerCube, MaterialIndex))
        throw LevelLoadError(std::string(ClassName()) + ": MaterialIndex " + std::to_string(MaterialIndex) +
                             " is out of range (the template has " + std::to_string(f.Materials().size()) +
                             " materials)");
    ApplyWorldPlacement(obj.transform(), ParentTransform);
}

void CollectableGameBoxSL::VisitFields(FieldVisitor& v) {
    v.Float("Health", Health);
    v.Float("Money", Money);
}
void CollectableGameBoxSL::OnSave() {
    auto [health, money] = OnMarker<CollectableGameBox>(Marker()).GetData();
    Health = health;
    Money = money;
}
void CollectableGameBoxSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<CollectableGameBox>(*this, obj).SetData(Health, Money);
}

void EnemyGunmanSL::VisitFields(FieldVisitor& v) {
    v.Int("TotalHit", TotalHit);
    v.Bool("ShowHealtAsText", ShowHealtAsText);
}
void EnemyGunmanSL::OnSave() {
    EnemyGunman& g = OnMarker<EnemyGunman>(Marker());
    TotalHit = g.GetTotalHit();
    ShowHealtAsText = g.ShowHealtAsText();
}
void EnemyGunmanSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<EnemyGunman>(*this, obj).SetData(TotalHit, ShowHealtAsText);
}

void ExplosiveBarrelSL::VisitFields(FieldVisitor& v) {
    v.Int("Health", Health);
    v.Int("Damage", Damage);
}
void ExplosiveBarrelSL::OnSave() {
    auto [hp, damage] = OnMarker<ExplosiveBarrel>(Marker()).GetData();
    Health = hp;
    Damage = damage;
}
void ExplosiveBarrelSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ExplosiveBarrel>(*this, obj).SetData(Health, Damage);
}

void GateSL::VisitFields(FieldVisitor& v) { VisitGateData(v, Data); }
void GateSL::OnSave() { Data = MakeGateData(Marker()); }
void GateSL::OnSetTransform(GameObject& obj, bool) { PlaceGate(*this, Data, obj); }
void GateSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { ApplyGate(*this, Data, obj); }

void GatesSL::VisitFields(FieldVisitor& v) {
    v.GateList("GateSLList", GateSLList);
    v.RecordList("SaveableLevelObjects", SaveableLevelObjects);
}
void GatesSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void GatesSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) { LoadNestedUnder(factory, obj.transform()); }

void GateStairSL::VisitFields(FieldVisitor& v) {
    v.RecordList("SaveableLevelObjects", SaveableLevelObjects);
    VisitGateData(v, Data);
}
void GateStairSL::OnSave() {
    GameObject& marker = Marker();
    Data = MakeGateData(marker);
    Transform* parent = marker.transform().parent();
    GameObject& root = parent ? parent->gameObject() : marker;
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(root, false, true, markers);
    // The stairs gate's own marker is never one of its pickups.
    const SaveableLevelObjectMono* own = LevelObjectMono.Get();
    for (SaveableLevelObjectMono* m : markers)
        if (m != own)
            if (auto r = m->Save()) SaveableLevelObjects.push_back(std::move(r));
}
void GateStairSL::OnSetTransform(GameObject& obj, bool) { PlaceGate(*this, Data, obj); }
void GateStairSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    ApplyGate(*this, Data, obj);
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<StairsController>(*this, obj).CollectableHolderTransform());
}

void JumperSL::VisitFields(FieldVisitor& v) {
    v.Float("JumpDistance", JumpDistance);
    v.Int("JumperType", JumperType);
}
void JumperSL::OnSave() {
    auto [distance, type] = OnMarker<Jumper>(Marker()).GetData();
    JumpDistance = distance;
    JumperType = static_cast<int>(type);
}
void JumperSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { OnBuilt<Jumper>(*this, obj).SetData(JumpDistance); }

void LevelEndBossSL::VisitFields(FieldVisitor& v) { v.Int("TotalHit", TotalHit); }
void LevelEndBossSL::OnSave() { TotalHit = OnMarker<LevelEndBossController>(Marker()).TotalHit(); }
void LevelEndBossSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<LevelEndBossController>(*this, obj).SetData(TotalHit);
}

void MiniGameManagerSL::VisitFields(FieldVisitor& v) {
    v.Int("Count", Count);
    v.TransformList("MGTransformVariables", MGTransformVariables);
}
void MiniGameManagerSL::OnSave() {
    std::vector<MiniGame*> games = Marker().GetComponentsInChildren<MiniGame>();
    Count = int(games.size());
    MGTransformVariables.clear();
    // All three world angles are kept, so a turned station reads back as it stood.
    for (MiniGame* g : games) MGTransformVariables.push_back(WorldPlacement(g->transform()));
}
void MiniGameManagerSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (Count < 0 || size_t(Count) > MGTransformVariables.size())
        throw LevelLoadError(std::string(ClassName()) + ": Count " + std::to_string(Count) + " does not match the " +
                             std::to_string(MGTransformVariables.size()) + " MGTransformVariables");
    if (Count == 0) return;
    const engine::Prefab* prefab = factory.GetPrefab(LevelObjectTypes::MiniGamePrefab);
    if (!prefab || !*prefab) throw LevelLoadError(std::string(ClassName()) + ": no template for kind 17 MiniGamePrefab");
    for (int i = 0; i < Count; ++i) {
        GameObject* copy = factory.Instantiate(*prefab, &obj.transform());
        if (!copy) throw LevelLoadError(std::string(ClassName()) + ": the template of kind 17 made no object");
        ApplyWorldPlacement(copy->transform(), MGTransformVariables[size_t(i)]);
    }
}

void MoneySL::VisitFields(FieldVisitor& v) {
    v.Float("RewardedMoney", RewardedMoney);
    v.Bool("IsCollectable", IsCollectable);
}
void MoneySL::OnSave() {
    auto [money, collectable] = OnMarker<Game::Money>(Marker()).GetData();
    RewardedMoney = money;
    IsCollectable = collectable;
}
void MoneySL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<Game::Money>(*this, obj).SetData(RewardedMoney, IsCollectable);
}

void MovingObstacleMaceSL::VisitFields(FieldVisitor& v) {
    v.Float("Distance", Distance);
    v.Float("Speed", Speed);
    v.Int("Health", Health);
    v.Bool("CanMove", CanMove);
    v.Point("MoveableEndPosition", MoveableEndPosition);
    v.Float("MoveableSpeed", MoveableSpeed);
    v.Float("MoveableDistance", MoveableDistance);
}
void MovingObstacleMaceSL::OnSave() {
    MovingObstacleMaceData d = OnMarker<MovingObstacleMace>(Marker()).GetData();
    Distance = d.activationDistance;
    Speed = d.speed;
    Health = d.health;
    CanMove = d.canMove;
    SaveMoveable(d.moveable, MoveableEndPosition, MoveableSpeed, MoveableDistance);
}
void MovingObstacleMaceSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    MovingObstacleMace& m = OnBuilt<MovingObstacleMace>(*this, obj);
    m.SetData(Distance, Speed, Health, CanMove);
    LoadMoveable(m.Moveable(), MoveableEndPosition, MoveableSpeed, MoveableDistance);
}

void ObstacleSL::VisitFields(FieldVisitor& v) {
    v.Int("Health", Health);
    v.Bool("CanMove", CanMove);
    v.Point("MoveableEndPosition", MoveableEndPosition);
    v.Float("MoveableSpeed", MoveableSpeed);
    v.Float("MoveableDistance", MoveableDistance);
}
void ObstacleSL::OnSave() {
    ObstacleData d = OnMarker<Obstacle>(Marker()).GetData();
    Health = d.health;
    CanMove = d.canMove;
    SaveMoveable(d.moveable, MoveableEndPosition, MoveableSpeed, MoveableDistance);
}
void ObstacleSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    Obstacle& o = OnBuilt<Obstacle>(*this, obj);
    o.SetData(Health, CanMove);
    LoadMoveable(o.Moveable(), MoveableEndPosition, MoveableSpeed, MoveableDistance);
}

void RiserPlatformSL::VisitFields(FieldVisitor& v) {
    v.Int("PlatformType", PlatformType);
    v.Record("SaveableLevelObject", SaveableLevelObject);
}
void RiserPlatformSL::OnSave() {
    GameObject& marker = Marker();
    PlatformType = static_cast<int>(OnMarker<RiserPlatform>(marker).PlatformType());
    std::vector<SaveableLevelObjectMono*> markers;
    SaveableLevelObjectMono::CollectMarkers(marker, false, false, markers);
    if (markers.empty()) throw LevelSaveError("the riser platform carries no marked object");
    SaveableLevelObject = markers.front()->Save();
}
void RiserPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (!SaveableLevelObject)
        throw LevelLoadError(std::string(ClassName()) + ": the riser record has no SaveableLevelObject");
    RiserPlatform& riser = OnBuilt<RiserPlatform>(*this, obj);
    GameObject& carried = SaveableLevelObject->Load(factory, &riser.PlatformTopPoint());
    riser.SetData(&carried, static_cast<LevelObjectTypes>(PlatformType));
}
void RiserPlatformSL::CollectNested(std::vector<const Game::SaveableLevelObject*>& out) const {
    if (SaveableLevelObject) out.push_back(SaveableLevelObject.get());
}

void RotatingPlatformSL::VisitFields(FieldVisitor& v) { v.RecordList("SaveableLevelObjects", SaveableLevelObjects); }
void RotatingPlatformSL::OnSave() { SaveNestedUnder(Marker(), 1); }
void RotatingPlatformSL::OnLoad(ILevelObjectFactory& factory, GameObject& obj) {
    if (SaveableLevelObjects.empty()) return;
    LoadNestedUnder(factory, OnBuilt<RotatingPlatform>(*this, obj).Parents(), obj, "platform");
}

void ShootBlockSL::VisitFields(FieldVisitor& v) { v.Int("TotalOnLevelPercentage", TotalOnLevelPercentage); }
void ShootBlockSL::OnSave() { TotalOnLevelPercentage = OnMarker<ShootBlock>(Marker()).GetData(); }
void ShootBlockSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ShootBlock>(*this, obj).SetData(TotalOnLevelPercentage);
}

void SlowerSL::VisitFields(FieldVisitor& v) { v.Transform("ParentVariables", ParentVariables); }
void SlowerSL::OnSave() { ParentVariables = WorldPlacement(ParentOf(Marker())); }
void SlowerSL::OnSetTransform(GameObject& obj, bool) {
    Transform& band = OnBuilt<Slower>(*this, obj).transform();
    band.SetLocalPosition(ToVector(TransformVariables.Position));
    band.SetEulerAngles(ToVector(TransformVariables.Rotation));
    band.SetLocalScale(ToVector(TransformVariables.Scale));
}
void SlowerSL::OnLoad(ILevelObjectFactory&, GameObject& obj) { ApplyWorldPlacement(obj.transform(), ParentVariables); }

void ThiefSL::VisitFields(FieldVisitor& v) {
    v.Int("TotalHit", TotalHit);
    v.Int("MoneyDropFrequence", MoneyDropFrequence);
    v.Point("MoveEndPosition", MoveEndPosition);
    v.Float("MoveSpeed", MoveSpeed);
    v.Float("MoveDistance", MoveDistance);
}
void ThiefSL::OnSave() {
    GameObject& marker = Marker();
    auto [totalHit, drop] = OnMarker<ThiefController>(marker).GetData();
    TotalHit = totalHit;
    MoneyDropFrequence = drop;
    ThiefMovementData m = OnMarker<ThiefMovement>(marker).GetData();
    MoveEndPosition = m.endPosition;
    MoveSpeed = m.speed;
    MoveDistance = m.distance;
}
void ThiefSL::OnLoad(ILevelObjectFactory&, GameObject& obj) {
    OnBuilt<ThiefController>(*this, obj).SetData(TotalHit, MoneyDropFrequence);
    OnBuilt<ThiefMovement>(*this, obj).SetData(MoveEndPosition, MoveSpeed, MoveDistance);
}

} // namespace Game
