// The authoring writer: which marked objects become top-level records, what is
// written for them, and the objects it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelSaver.h"
#include "tests/levelfile/LevelTemplates.h"
#include "tests/storage/TempDir.h"

using namespace leveltest;

namespace {

// Owns what one authoring test needs: a temp folder, a runtime, a log capture and a saver with ID
// 7. Members initialise before the constructor body, so the runtime exists by the time Obj, which
// is given no runtime, creates the saver's object. Destruction runs in reverse, so the runtime
// goes before the folder its saver wrote to. The saver's own object is not marked and so adds no
// record.
struct Authoring {
    testutil::TempDir dir;
    engine::Runtime rt;
    engine::LogCapture log{engine::LogLevel::Warning};
    LevelSaver* saver = nullptr;
    Authoring() {
        saver = Obj("Saver")->AddComponent<LevelSaver>();
        saver->ID = 7;
        saver->OutputFolder = dir.Path() / "Levels";
    }
    // Uses EXPECT because gtest's ASSERT macros need a void function. After a failed save the
    // helper still goes on to read whatever path the result holds.
    std::string SaveText() {
        LevelSaveResult r = saver->SaveLevel();
        EXPECT_TRUE(r.ok) << r.error;
        return ReadText(r.path);
    }
    // Goes through the file on disk and the game's reader, so a test sees what a loader would see
    // rather than the saver's memory. The container is moved out explicitly, since returning a
    // member of a local does not move by itself.
    LevelSaveContainer SaveAndRead() {
        LevelReadResult r = ReadLevelFile(SaveText(), "Level_7.json");
        EXPECT_TRUE(r.ok) << r.error;
        return std::move(r.container);
    }
};

// Builds a marked cylinder in which only the type varies; the other SetDatas arguments are the
// same for every caller. A null parent is passed on as no parent.
GameObject* Cylinder(GameObject* parent, const std::string& name, CollectableRuloTypes type) {
    GameObject* g = Mark(Obj(name, parent));
    g->AddComponent<CollectableRuloController>()->SetDatas(1, false, 10, type);
    return g;
}

} // namespace

TEST(LevelSaver, WritesLevelFileNamedForItsIdInTheChosenFolder) {
    Authoring a;
    Mark(Obj("Money"))->AddComponent<Money>()->SetData(5, true);
    LevelSaveResult r = a.saver->SaveLevel();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, a.dir.Path() / "Levels" / "Level_7.json");
    // rfind with position 0 can match only at index 0, so this is a starts-with test. The final
    // brace of the prefix also proves that the list holds a record.
    EXPECT_EQ(ReadText(r.path).rfind(R"({"LevelID":7,"SaveableObjectList":[{)", 0), 0u);

    // This saver has no OutputFolder set, so it shows the fallback below the resources root. Only
    // the path is asked for and nothing is saved, which keeps the test out of the real levels
    // folder.
    LevelSaver defaults;
    defaults.ID = 12;
    EXPECT_EQ(defaults.OutputPath(), engine::Resources::Root() / "levels" / "Level_12.json");
}

TEST(LevelSaver, HoldersKeepWhatStandsOnThemOutOfTheTopLevel) {
    Authoring a;
    GameObject* group = Mark(Obj("Group"));
    group->AddComponent<Gates>();
    // Each gate sits two levels below the group, under an unmarked mover, so the group has to look
    // deeper than its direct children to find all three.
    for (int i = 0; i < 3; ++i) GateOnMover(group, "G" + std::to_string(i), {float(i), 0, 0}, GateType::Fire_Rate, 1, 1);

    // Platform > riser > cylinder: the cylinder belongs to the riser alone.
    GameObject* platform = Mark(Obj("Platform"));
    platform->AddComponent<RotatingPlatform>();
    GameObject* riser = Mark(Child(*platform, "Riser"));
    riser->AddComponent<RiserPlatform>();
    Cylinder(riser, "OnRiser", CollectableRuloTypes::Rulo_50);

    GameObject* block = Mark(Obj("Block"));
    block->AddComponent<ShootBlock>();
    Mark(Child(*block, "Prize"))->AddComponent<Money>(); // saved by nobody

    GameObject* mace = Mark(Obj("Mace"));
    // The component decides the record here: although the obstacle type is set to Mace, the kind
    // checked at the end is Obstacle_MovingMace.
    mace->AddComponent<MovingObstacleMace>()->SetObstacleType(ObstacleTypes::Mace);

    // Marked and carrying a valid component, so being inactive is the only thing that keeps it out
    // of the file.
    GameObject* off = Mark(Obj("Inactive"));
    off->AddComponent<Money>();
    off->SetActive(false);

    LevelSaveContainer c = a.SaveAndRead();
    // Eleven objects are marked, but only Group, Platform, Block and Mace become top-level
    // records. The three gates, the riser and its cylinder are nested, while Prize and Inactive
    // are absent. The assert must stop the test on a wrong count, because the lines below index
    // the list.
    ASSERT_EQ(c.SaveableObjectList.size(), 4u);
    // static_cast does no check at run time, so the casts in this test rely on records coming out
    // in the order the objects were created.
    auto& g = static_cast<GatesSL&>(*c.SaveableObjectList[0]);
    EXPECT_EQ(g.SaveableLevelObjects.size(), 3u);
    EXPECT_FALSE(g.GateSLList.has_value());

    auto& p = static_cast<RotatingPlatformSL&>(*c.SaveableObjectList[1]);
    ASSERT_EQ(p.SaveableLevelObjects.size(), 1u) << "the cylinder is not repeated beside the riser";
    auto& r = static_cast<RiserPlatformSL&>(*p.SaveableLevelObjects[0]);
    // A riser holds one nested record through a pointer, not a list, so it is checked for null
    // before its type is read.
    ASSERT_NE(r.SaveableLevelObject, nullptr);
    EXPECT_EQ(r.SaveableLevelObject->Type, K::Collectable_Cylinder_50);

    EXPECT_EQ(c.SaveableObjectList[2]->Type, K::ShootBlock);
    EXPECT_EQ(c.SaveableObjectList[3]->Type, K::Obstacle_MovingMace) << "never an obstacle kind";
}

TEST(LevelSaver, WritesTheFixedValuesOfGatesAndCapacityPickups) {
    Authoring a;
    // The gate is authored with value 30, multiplier 3 and a plank lock of count 2, yet the text
    // expected below has 0 for each of them. Non-zero input is what proves that the writer puts in
    // fixed values. The Z of 10 belongs to the mover and comes back as MoveablePosition.
    GameObject* gate = GateOnMover(nullptr, "Shoot", {0, 0, 10}, GateType::Double_Shoot, 30, 3);
    gate->GetComponent<Gate>()->SetLock(false, GateLockTypes::Plank, 2);
    Mark(Obj("Cap"))->AddComponent<CollectableCapacity>()->SetHealt(12);
    // The raw text is compared instead of a container read back, so field order and number
    // spelling, such as 0.0 against 0, are checked as well.
    const std::string text = a.SaveText();
    EXPECT_NE(text.find(R"("Data":{"GateType":3,"Value":0.0,"MultiplierValue":0,"Lock":false,"LockType":0,)"
                        R"("LockCount":0,"MoveableVariables":null,"MoveablePosition":{"X":0.0,"Y":0.0,"Z":10.0},)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("MoveableActiveness":false)"), std::string::npos);
    // The authored 12 is kept, while the whole Position block is written as zeros, its scale
    // included.
    EXPECT_NE(text.find(R"("Healt":12.0,"Position":{"Position":{"X":0.0,"Y":0.0,"Z":0.0},)"
                        R"("Rotation":{"X":0.0,"Y":0.0,"Z":0.0},"Scale":{"X":0.0,"Y":0.0,"Z":0.0}})"),
              std::string::npos)
        << text;
}

TEST(LevelSaver, RefusesObjectsItCannotStoreAndLeavesTheOldFile) {
    // One refusal per row: the object name the error should quote, a piece of the message, and a
    // function that builds the scene. The building is deferred because the objects need the
    // runtime of the fixture made later in the loop.
    const struct {
        const char* object;
        const char* reason;
        std::function<void()> author;
    } cases[] = {
        {"Band", "Obstacle type has no VARIABLES!",
         [] { Mark(Obj("Band"))->AddComponent<Obstacle>()->SetObstacleType(ObstacleTypes::Slower); }},
        {"Plain", "Obstacle type has no VARIABLES!", [] { Mark(Obj("Plain"))->AddComponent<Obstacle>(); }},
        {"Cyl", "Rulo type is NONE!:None", [] { Cylinder(nullptr, "Cyl", CollectableRuloTypes::None); }},
        {"Cyl", "Rulo type has no VARIABLES!",
         [] { Cylinder(nullptr, "Cyl", static_cast<CollectableRuloTypes>(9)); }},
        {"Turret", "Rulo type has no VARIABLES!", [] { Mark(Obj("Turret"))->AddComponent<MultiplyBullet>(); }},
        {"Jump", "Jumper type is NONE!:None", [] { Mark(Obj("Jump"))->AddComponent<Jumper>(); }},
        {"Jump", "Jumper type has no VARIABLES!",
         [] { Mark(Obj("Jump"))->AddComponent<Jumper>()->SetType(static_cast<JumperTypes>(5)); }},
        {"NoType", "has no record class", [] { GateOnMover(nullptr, "NoType", {}, GateType::None, 0, 0); }},
        {"Loose", "the gate's parent object carries no Moveable",
         [] { Mark(Obj("Loose"))->AddComponent<Gate>()->SetGateType(GateType::Gold_Gun); }},
        {"Riser", "the riser platform carries no marked object",
         [] { Mark(Obj("Riser"))->AddComponent<RiserPlatform>(); }},
        {"Nothing", "carries none of the level object components", [] { Mark(Obj("Nothing")); }},
        {"Deep", "Jumper type is NONE!:None",
         [] {
             // The platform itself is acceptable and its child is not. The error has to name Deep,
             // not the holder, and one bad nested record is enough to refuse the whole save.
             GameObject* p = Mark(Obj("Platform"));
             p->AddComponent<CenteredRotatingPlatform>();
             Mark(Child(*p, "Deep"))->AddComponent<Jumper>();
         }},
        {"Slider", "the field MoveSpeed holds NaN",
         [] {
             // Type and components are fine here; a single NaN in a number field causes the
             // refusal. This message is matched by field name, so the loop skips the object name
             // check for it.
             GameObject* t = Mark(Obj("Slider"));
             t->AddComponent<ThiefController>();
             t->AddComponent<ThiefMovement>()->SetData({}, std::nanf(""), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A fresh fixture per row keeps the bad object of one case from failing the next.
        Authoring a;
        const auto path = a.saver->OutputPath();
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so "old" is on disk before the
        // saver runs.
        std::ofstream(path) << "old";
        c.author();
        LevelSaveResult r = a.saver->SaveLevel();
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        if (std::string(c.reason).find("NaN") == std::string::npos) {
            EXPECT_NE(r.error.find(std::string("object '") + c.object + "'"), std::string::npos) << r.error;
        }
        // The old text survives only if the saver leaves the target alone until every record has
        // been accepted; opening it for writing first would already have emptied it.
        EXPECT_EQ(ReadText(path), "old");
        EXPECT_TRUE(a.log.Contains(c.reason));
    }
}
