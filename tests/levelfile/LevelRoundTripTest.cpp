// Each record class: an authoring object is saved by LevelSaver, the file is read
// back, the record is built from a template and the built object must carry what
// was authored.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelRecords.h"
#include "game/world/levelfile/LevelSaver.h"
#include "tests/levelfile/LevelTemplates.h"
#include "tests/storage/TempDir.h"

using namespace Game;
using namespace leveltest;

namespace {

// One row per record class. `author` sets up the scene objects before the save, and `check` gets
// the object built from the file. Both are functions because the table is filled at program start,
// before any runtime exists to hold objects.
struct RoundTrip {
    const char* recordClass;
    K kind; // as written
    std::function<void()> author;
    std::function<void(GameObject& built)> check;
};

// Throws instead of returning null, so a built object without the component fails the test with a
// reason and not with a crash. The exception also ends the loop, so later cases do not run.
template <class T>
T& In(GameObject& g) {
    T* c = g.GetComponentInChildren<T>(true);
    if (!c) throw std::runtime_error("missing component");
    return *c;
}

GameObject& ChildAt(GameObject& g, int i) { return g.transform().GetChild(i)->gameObject(); }

// A row for a new class also needs a template for its kind, or the build stops. An ASSERT inside a
// row's lambda leaves only that lambda; the failure is still recorded, but the test carries on
// with the steps after it.
const RoundTrip kCases[] = {
    {"AmmoBoxSL", K::AmmoBox,
     [] { Mark(Obj("Ammo", nullptr, {1, 0, 20}))->AddComponent<CollectableAmmoBox>()->SetData(1.5f, 3.25f, 12, 4, 3); },
     [](GameObject& b) {
         auto d = In<CollectableAmmoBox>(b).GetData();
         EXPECT_EQ(d.rangeX, 1.5f);
         EXPECT_EQ(d.rangeY, 3.25f);
         EXPECT_EQ(d.totalHit, 12);
         EXPECT_EQ(d.explodeThresh, 4);
         EXPECT_EQ(d.dropFrequence, 3);
         ExpectNear(b.transform().localPosition(), {1, 0, 20}, "position");
     }},
    {"CalendarLevelEndSL", K::CalendarLevelEnd,
     [] {
         GameObject* g = Mark(Obj("Finish", nullptr, {0, 0, 200}));
         g->AddComponent<CalendarLevelEnd>();
         g->transform().SetLocalScale({2, 1, 1});
         g->transform().SetEulerAngles({0, 90, 0});
     },
     [](GameObject& b) {
         // This class is checked through its envelope alone, so position, scale and rotation all
         // differ from the identity here.
         ExpectNear(b.transform().localPosition(), {0, 0, 200}, "position");
         ExpectNear(b.transform().localScale(), {2, 1, 1}, "scale");
         ExpectNear(b.transform().eulerAngles(), {0, 90, 0}, "rotation");
     }},
    {"CenteredRotatingPlatformSL", K::CenteredRotatingPlatform,
     [] {
         GameObject* p = Mark(Obj("Platform", nullptr, {0, 0, 30}));
         p->AddComponent<CenteredRotatingPlatform>();
         Mark(Child(*p, "B1", {0.5f, 0, 0}))->AddComponent<BulletCollectable>()->SetPower(3);
         Mark(Child(*p, "B2"))->AddComponent<BulletCollectable>()->SetPower(7);
     },
     [](GameObject& b) {
         // Nested records are handed out to the anchors in order, one each: B1 with power 3 to the
         // first, B2 with power 7 to the second. Swapped powers would mean the order was lost.
         auto anchors = In<CenteredRotatingPlatform>(b).Parents();
         ASSERT_EQ(anchors[0]->childCount(), 1);
         ASSERT_EQ(anchors[1]->childCount(), 1);
         GameObject& first = anchors[0]->GetChild(0)->gameObject();
         EXPECT_EQ(In<BulletCollectable>(first).GetPower(), 3);
         ExpectNear(first.transform().localPosition(), {0.5f, 0, 0}, "nested position is local to its anchor");
         EXPECT_EQ(In<BulletCollectable>(anchors[1]->GetChild(0)->gameObject()).GetPower(), 7);
     }},
    {"CollectableBulletSL", K::Collectable_Bullet,
     [] { Mark(Obj("Bullet", nullptr, {-1, 0, 12}))->AddComponent<BulletCollectable>()->SetPower(4.5f); },
     [](GameObject& b) {
         EXPECT_EQ(In<BulletCollectable>(b).GetPower(), 4.5f);
         ExpectNear(b.transform().localPosition(), {-1, 0, 12}, "position");
     }},
    {"CollectableCapacitySL", K::Collectable_Capacity,
     [] {
         GameObject* root = Obj("CapRoot", nullptr, {2, 0, 30});
         root->transform().SetEulerAngles({0, 45, 0});
         auto* c = Mark(Child(*root, "Cap", {0, 1, 0}))->AddComponent<CollectableCapacity>();
         c->SetHealt(40);
         // The record takes its place from this root and not from the marked child, which is why
         // the check expects (2, 0, 30) and a turn of 45 without the child's own height of 1.
         c->SetRootTransform(root);
     },
     [](GameObject& b) {
         auto& c = In<CollectableCapacity>(b);
         EXPECT_EQ(c.Healt(), 40);
         ExpectNear(c.RootTransform().position(), {2, 0, 30}, "root position");
         ExpectNear(c.RootTransform().eulerAngles(), {0, 45, 0}, "root rotation");
     }},
    {"CollectableCylinderSL", K::Collectable_Cylinder_20,
     [] {
         // The cylinder sits 1 ahead of its holder, so saving its own position would give Z 41.
         // The check wants 40 and scale (1, 2, 1), both of which belong to the holder.
         GameObject* holder = Obj("CylHolder", nullptr, {-1, 0, 40});
         holder->transform().SetLocalScale({1, 2, 1});
         Mark(Child(*holder, "Cyl", {0, 0, 1}))
             ->AddComponent<CollectableRuloController>()
             ->SetDatas(5, true, 60, CollectableRuloTypes::Rulo_20);
     },
     [](GameObject& b) {
         auto d = In<CollectableRuloController>(b).GetDatas();
         EXPECT_EQ(d.bulletPower, 5);
         EXPECT_TRUE(d.staticBullets);
         EXPECT_EQ(d.healt, 60);
         EXPECT_EQ(d.type, CollectableRuloTypes::Rulo_20);
         ExpectNear(b.transform().position(), {-1, 0, 40}, "placed at the cylinder's parent");
         ExpectNear(b.transform().localScale(), {1, 2, 1}, "scale of the parent");
     }},
    {"CollectableFractureSL", K::Collectable_Fracture,
     [] {
         GameObject* holder = Obj("FracHolder", nullptr, {0, 1, 50});
         auto* f = Mark(Child(*holder, "Globe"))->AddComponent<CollectableFracture>();
         // The materials go in before SetDatas names one of them. Three colours allow indices 0 to
         // 2, so material 2 is the highest that can be used.
         f->SetMaterials({engine::Color::Red(), engine::Color::White(), engine::Color::Black()});
         ASSERT_TRUE(f->SetDatas(80, 3, 0.5f, 2));
     },
     [](GameObject& b) {
         auto d = In<CollectableFracture>(b).GetDatas();
         EXPECT_EQ(d.healt, 80);
         EXPECT_EQ(d.fractureCount, 3);
         EXPECT_EQ(d.evolveValuePerCube, 0.5f);
         EXPECT_EQ(d.materialIndex, 2);
         ExpectNear(b.transform().position(), {0, 1, 50}, "placed at the fracture's parent");
     }},
    {"CollectableGameBoxSL", K::CollectableGameBox,
     [] { Mark(Obj("Box", nullptr, {0, 0, 80}))->AddComponent<CollectableGameBox>()->SetData(30, 12.5f); },
     [](GameObject& b) { EXPECT_EQ(In<CollectableGameBox>(b).GetData(), std::make_pair(30.f, 12.5f)); }},
    {"EnemyGunmanSL", K::EnemyGun,
     [] { Mark(Obj("Gunman", nullptr, {1, 0, 90}))->AddComponent<EnemyGunman>()->SetData(7, true); },
     [](GameObject& b) {
         EXPECT_EQ(In<EnemyGunman>(b).GetTotalHit(), 7);
         EXPECT_TRUE(In<EnemyGunman>(b).ShowHealtAsText());
     }},
    {"ExplosiveBarrelSL", K::Barrel,
     [] { Mark(Obj("Barrel"))->AddComponent<ExplosiveBarrel>()->SetData(4, 25); },
     [](GameObject& b) { EXPECT_EQ(In<ExplosiveBarrel>(b).GetData(), std::make_pair(4, 25)); }},
    {"GateSL", K::Gate_FireRate,
     [] {
         GameObject* gate = GateOnMover(nullptr, "Rate", {0, 0, 60}, GateType::Fire_Rate, 20, 2);
         // GateOnMover returns the gate, whose parent is the mover. The mover stands at Z 60 and
         // the gate 1 to its side, so the two stored places differ: (0, 0, 60) and (1, 0, 60).
         gate->transform().SetLocalPosition({1, 0, 0});
         gate->GetComponent<Gate>()->SetLock(true, GateLockTypes::Chain, 3);
         Moveable* m = gate->transform().parent()->gameObject().GetComponent<Moveable>();
         // The mover has to be on for this case. With it off, the build leaves the gate at its
         // template's place and the gate position check would fail.
         m->SetEnabled(true);
         m->SetMoveableType(MoveableType::Loop);
         m->SetEndPosition({3, 0, 0});
     },
     [](GameObject& b) {
         Gate& g = In<Gate>(b);
         EXPECT_EQ(g.GateType(), GateType::Fire_Rate);
         EXPECT_EQ(g.Value(), 20);
         EXPECT_EQ(g.MultiplierValue(), 2);
         EXPECT_TRUE(g.Lock);
         EXPECT_EQ(g.LockType(), GateLockTypes::Chain);
         EXPECT_EQ(g.LockCount(), 3);
         Moveable& m = *b.GetComponent<Moveable>();
         EXPECT_TRUE(m.enabled());
         EXPECT_EQ(m.MoveableType(), MoveableType::Loop);
         ExpectNear(m.EndPosition(), {3, 0, 0}, "end position");
         EXPECT_EQ(m.Speed(), 5) << "the template's speed stays";
         ExpectNear(b.transform().position(), {0, 0, 60}, "mover position");
         // Both positions are compared in world space, which shows that the gate's offset is not
         // added to the mover's place twice.
         ExpectNear(g.transform().position(), {1, 0, 60}, "gate position");
     }},
    {"GatesSL", K::Gates,
     [] {
         GameObject* group = Mark(Obj("Group", nullptr, {0, 0, 100}));
         group->AddComponent<Gates>();
         GateOnMover(group, "Left", {-2, 0, 0}, GateType::Fire_Range, 15, 3);
         // The 9 and 9 are there to be dropped. A switch gate takes neither value nor multiplier
         // from its record, so the built one shows the template's 0 and 1.
         GateOnMover(group, "Right", {2, 0, 0}, GateType::Double_Shoot, 9, 9);
     },
     [](GameObject& b) {
         ASSERT_EQ(b.transform().childCount(), 2);
         Gate& left = In<Gate>(ChildAt(b, 0));
         Gate& right = In<Gate>(ChildAt(b, 1));
         EXPECT_EQ(left.GateType(), GateType::Fire_Range);
         EXPECT_EQ(left.Value(), 15);
         EXPECT_EQ(left.MultiplierValue(), 3);
         EXPECT_EQ(right.GateType(), GateType::Double_Shoot);
         EXPECT_EQ(right.Value(), 0) << "a switch gate keeps the template's value";
         EXPECT_EQ(right.MultiplierValue(), 1);
         // The mover was authored at local X 2 under a group at Z 100. It must end at (2, 0, 100);
         // applying the group's offset a second time would put it at Z 200.
         ExpectNear(ChildAt(b, 1).transform().position(), {2, 0, 100}, "gate mover placed in the world");
     }},
    {"GateStairSL", K::Gate_Stairs,
     [] {
         GameObject* gate = GateOnMover(nullptr, "Stairs", {0, 0, 120}, GateType::Stairs, 30, 4);
         GameObject& mover = gate->transform().parent()->gameObject();
         // The stairs controller is a sibling of the gate under the same mover. The bullets go
         // under its holder, from where they must end up nested in the gate's record.
         GameObject* stairs = Child(mover, "StairsCtl");
         GameObject* holder = Child(*stairs, "Holder");
         stairs->AddComponent<StairsController>()->SetCollectableHolder(holder);
         Mark(Child(*holder, "B1", {0, 0, 1}))->AddComponent<BulletCollectable>()->SetPower(2);
         Mark(Child(*holder, "B2", {0, 0, 2}))->AddComponent<BulletCollectable>()->SetPower(3);
     },
     [](GameObject& b) {
         Gate& g = In<Gate>(b);
         EXPECT_EQ(g.GateType(), GateType::Stairs);
         EXPECT_EQ(g.Value(), 30);
         // Authored with 4, but the built gate shows 1, so only the value of 30 carries over.
         EXPECT_EQ(g.MultiplierValue(), 1) << "stairs take no multiplier";
         Transform& holder = In<StairsController>(b).CollectableHolderTransform();
         ASSERT_EQ(holder.childCount(), 2);
         // The bullets keep their order under the holder: power 2 first, then 3.
         EXPECT_EQ(In<BulletCollectable>(holder.GetChild(0)->gameObject()).GetPower(), 2);
         EXPECT_EQ(In<BulletCollectable>(holder.GetChild(1)->gameObject()).GetPower(), 3);
     }},
    {"JumperSL", K::Jumper1,
     [] {
         auto* j = Mark(Obj("Jump", nullptr, {0, 0, 140}))->AddComponent<Jumper>();
         // The type matches the kind K::Jumper1 expected in the record. The check reads only the
         // distance back, because a built jumper takes its type from the template.
         j->SetType(JumperTypes::Jumper1);
         j->SetData(12);
     },
     [](GameObject& b) { EXPECT_EQ(In<Jumper>(b).GetData().first, 12); }},
    {"LevelEndBossSL", K::LevelEndBoss,
     [] { Mark(Obj("Boss"))->AddComponent<LevelEndBossController>()->SetData(250); },
     [](GameObject& b) { EXPECT_EQ(In<LevelEndBossController>(b).TotalHit(), 250); }},
    {"MiniGameManagerSL", K::MiniGameManager,
     [] {
         GameObject* m = Mark(Obj("Mini", nullptr, {0, 0, 150}));
         m->AddComponent<MiniGameManager>();
         // The stations are not passed through Mark. They reach the file as transforms in the
         // manager's own record, and the build makes one station for each.
         for (float x : {-2.f, 2.f}) {
             GameObject* s = Child(*m, "Station", {x, 0, 0});
             s->transform().SetEulerAngles({0, 30, 0});
             s->AddComponent<MiniGame>();
         }
     },
     [](GameObject& b) {
         ASSERT_EQ(b.transform().childCount(), 2);
         // Local X -2 under a manager at Z 150 gives (-2, 0, 150) in the world.
         ExpectNear(ChildAt(b, 0).transform().position(), {-2, 0, 150}, "first station");
         ExpectNear(ChildAt(b, 1).transform().position(), {2, 0, 150}, "second station");
         ExpectNear(ChildAt(b, 1).transform().eulerAngles(), {0, 30, 0}, "station turned");
         EXPECT_NE(ChildAt(b, 0).GetComponent<MiniGame>(), nullptr);
     }},
    {"MoneySL", K::MoneyDollar,
     [] { Mark(Obj("Dollar"))->AddComponent<Money>()->SetData(15, false); },
     [](GameObject& b) { EXPECT_EQ(In<Money>(b).GetData(), std::make_pair(15.f, false)); }},
    {"MovingObstacleMaceSL", K::Obstacle_MovingMace,
     [] {
         GameObject* g = Mark(Obj("Mace"));
         auto* mace = g->AddComponent<MovingObstacleMace>();
         auto* mover = g->AddComponent<Moveable>();
         mover->SetEndPosition({0, 0, 5});
         // The mover's speed of 1.5 and the mace's own 2.5 are separate values in one record; they
         // differ so that a mix-up shows.
         mover->SetSpeed(1.5f);
         mover->SetDistance(4);
         // Ties the mover to the mace. The check reads the mover's end, speed and distance back
         // through this link.
         mace->SetMoveable(mover);
         mace->SetObstacleType(ObstacleTypes::Mace);
         mace->SetData(8, 2.5f, 3, true);
     },
     [](GameObject& b) {
         auto d = In<MovingObstacleMace>(b).GetData();
         EXPECT_EQ(d.activationDistance, 8);
         EXPECT_EQ(d.speed, 2.5f);
         EXPECT_EQ(d.health, 3);
         EXPECT_TRUE(d.canMove);
         ExpectNear(d.moveable->EndPosition(), {0, 0, 5}, "mover end");
         EXPECT_EQ(d.moveable->Speed(), 1.5f);
         EXPECT_EQ(d.moveable->Distance(), 4);
     }},
    {"MultiplyBulletSL", K::MultiGearGun,
     [] {
         Mark(Obj("Turret", nullptr, {0, 0, 170}))->AddComponent<MultiplyBullet>()->SetMultiplyType(
             MultiplyBulletGunTypes::MultiGear);
     },
     [](GameObject& b) { ExpectNear(b.transform().localPosition(), {0, 0, 170}, "position"); }},
    {"ObstacleSL", K::Obstacle_Saw,
     [] {
         GameObject* g = Mark(Obj("Saw"));
         auto* o = g->AddComponent<Obstacle>();
         auto* mover = g->AddComponent<Moveable>();
         mover->SetEndPosition({2, 0, 0});
         mover->SetSpeed(3);
         o->SetMoveable(mover);
         o->SetObstacleType(ObstacleTypes::Saw);
         o->SetData(2, true);
     },
     [](GameObject& b) {
         auto d = In<Obstacle>(b).GetData();
         EXPECT_EQ(d.health, 2);
         EXPECT_TRUE(d.canMove);
         ExpectNear(d.moveable->EndPosition(), {2, 0, 0}, "mover end");
         EXPECT_EQ(d.moveable->Speed(), 3);
     }},
    {"RiserPlatformSL", K::RiserPlatform,
     [] {
         GameObject* r = Mark(Obj("Riser", nullptr, {0, 0, 180}));
         // The platform type is the kind of the object carried, so it has to agree with the gunman
         // placed underneath.
         r->AddComponent<RiserPlatform>()->SetPlatformType(K::EnemyGun);
         Mark(Child(*r, "Gunman"))->AddComponent<EnemyGunman>()->SetData(9, false);
     },
     [](GameObject& b) {
         RiserPlatform& r = In<RiserPlatform>(b);
         EXPECT_EQ(r.PlatformType(), K::EnemyGun);
         ASSERT_EQ(r.PlatformTopPoint().childCount(), 1);
         GameObject& carried = r.PlatformTopPoint().GetChild(0)->gameObject();
         // The riser must remember the very object that hangs from its top point, not a second
         // copy.
         EXPECT_EQ(r.CreatedObject(), &carried);
         EXPECT_EQ(In<EnemyGunman>(carried).GetTotalHit(), 9);
     }},
    {"RotatingPlatformSL", K::RotatingPlatform,
     [] {
         GameObject* p = Mark(Obj("Rot", nullptr, {0, 0, 190}));
         p->AddComponent<RotatingPlatform>();
         Mark(Child(*p, "Dollar"))->AddComponent<Money>()->SetData(3, true);
     },
     [](GameObject& b) {
         auto anchors = In<RotatingPlatform>(b).Parents();
         ASSERT_EQ(anchors[0]->childCount(), 1);
         EXPECT_EQ(In<Money>(anchors[0]->GetChild(0)->gameObject()).GetData(), std::make_pair(3.f, true));
     }},
    {"ShootBlockSL", K::ShootBlock,
     [] { Mark(Obj("Block"))->AddComponent<ShootBlock>()->SetData(35); },
     [](GameObject& b) { EXPECT_EQ(In<ShootBlock>(b).GetData(), 35); }},
    {"SlowerSL", K::Obstacle_Slower,
     [] {
         // Two transforms are saved here: the holder's in ParentVariables and the band's own in
         // the envelope. The cylinder above differs, as only its holder's place is kept.
         GameObject* holder = Obj("SlowerHolder", nullptr, {0, 0, 70});
         Mark(Child(*holder, "Band", {1, 0, 2}))->AddComponent<Slower>();
     },
     [](GameObject& b) {
         ExpectNear(b.transform().position(), {0, 0, 70}, "holder from ParentVariables");
         ExpectNear(In<Slower>(b).transform().localPosition(), {1, 0, 2}, "band from the envelope");
     }},
    {"ThiefSL", K::Thief,
     [] {
         GameObject* g = Mark(Obj("Thief"));
         // Two components on one object feed a single record, and the build has to split it
         // between them again. Their numbers differ, so a value given to the wrong one is noticed.
         g->AddComponent<ThiefController>()->SetData(20, 5);
         g->AddComponent<ThiefMovement>()->SetData(Position{0, 0, 30}, 4, 15);
     },
     [](GameObject& b) {
         EXPECT_EQ(In<ThiefController>(b).GetData(), std::make_pair(20, 5));
         ThiefMovementData m = In<ThiefMovement>(b).GetData();
         EXPECT_EQ(m.endPosition, (Position{0, 0, 30}));
         EXPECT_EQ(m.speed, 4);
         EXPECT_EQ(m.distance, 15);
     }},
};

} // namespace

// Follows one object through the whole chain: author, save, read, build, check. The file on disk
// is the only link between the two halves, so a field forgotten by the saver, writer, reader or
// build shows up in the row's check.
TEST(LevelRoundTrip, EveryRecordClassSurvivesSaveReadAndBuild) {
    for (const RoundTrip& c : kCases) {
        SCOPED_TRACE(c.recordClass);
        testutil::TempDir dir;
        // A new runtime and folder for each case keep objects and files of earlier rows out of
        // this save.
        engine::Runtime rt;
        LevelSaver* saver = Obj("Saver")->AddComponent<LevelSaver>();
        saver->ID = 5;
        saver->OutputFolder = dir.Path();
        // The objects must exist before SaveLevel is called. They are still there during the
        // build, which is why the checks look only inside the object that was built.
        c.author();
        LevelSaveResult saved = saver->SaveLevel();
        ASSERT_TRUE(saved.ok) << saved.error;

        LevelReadResult read = ReadLevelFile(ReadText(saved.path), "Level_5.json");
        ASSERT_TRUE(read.ok) << read.error;
        // Stops here if the count is off, since index 0 is used next. Two records would mean a
        // nested object was saved a second time at the top level.
        ASSERT_EQ(read.container.SaveableObjectList.size(), 1u) << "nested objects stay inside their record";
        // A reference into the read container, which therefore has to stay alive until the checks
        // are done.
        SaveableLevelObject& record = *read.container.SaveableObjectList[0];
        EXPECT_EQ(record.Type, c.kind);
        EXPECT_EQ(record.ClassName(), c.recordClass);

        TestFactory factory;
        AddTemplates(factory);
        GameObject* root = Obj("Level_5");
        GameObject* built = nullptr;
        ASSERT_NO_THROW(built = &record.Load(factory, &root->transform()));
        // The record also keeps hold of what it created, and that has to be the same object Load
        // returned.
        EXPECT_EQ(record.CreatedGameObject.Get(), built);
        c.check(*built);
    }
}
