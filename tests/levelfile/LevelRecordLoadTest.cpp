// Building records into templates: what the gate settings leave alone, and the
// records that cannot be applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "tests/levelfile/LevelTemplates.h"

using namespace leveltest;

namespace {

// One of these is made per case, so templates, objects and the level root never carry over to the
// next. The runtime is the first member: it is up before the root object is made and is destroyed
// after the factory.
struct Built {
    engine::Runtime rt;
    TestFactory factory;
    GameObject* root = nullptr;
    Built() {
        AddTemplates(factory);
        root = Obj("Level_9");
    }
    // Reads one record from its JSON text and builds it under the level root.
    GameObject& Load(const std::string& recordJson, SaveableLevelObjectPtr& keep) {
        LevelReadResult r = ReadLevelFile(R"({"SaveableObjectList":[)" + recordJson + "]}", "Level_9.json");
        // Text the reader refuses is a mistake in the test itself. It leaves as a plain
        // runtime_error, which the LevelLoadError handler further down does not catch, so it
        // cannot pass for a build error.
        if (!r.ok) throw std::runtime_error(r.error);
        // The container ends with this function, so the record moves to the caller and stays alive
        // while the test looks at what it built.
        keep = std::move(r.container.SaveableObjectList.at(0));
        return keep->Load(factory, &root->transform());
    }
};

} // namespace

TEST(LevelRecordLoad, GateSettingsApplyOnlyWhereTheGateKindTakesThem) {
    // Each row names a gate kind, its Data, a change made to the template beforehand and a check
    // on the result. Giving the template values that differ from the record's shows which of the
    // two won.
    const struct {
        const char* name;
        int kind;
        const char* data;
        void (*templ)(Gate&);
        void (*check)(GameObject& built, Gate& g);
    } cases[] = {
        {"switch gate keeps the template's value and multiplier", 6,
         R"({"GateType":3,"Value":40,"MultiplierValue":4})",
         [](Gate& g) { g.SetValue(7); g.SetMultiplierValue(2); },
         [](GameObject&, Gate& g) {
             // The record's GateType is applied, but its 40 and 4 are not: the 7 and 2 set on the
             // template remain.
             EXPECT_EQ(g.GateType(), GateType::Double_Shoot);
             EXPECT_EQ(g.Value(), 7);
             EXPECT_EQ(g.MultiplierValue(), 2);
         }},
        {"an unlocked record leaves a locked template locked", 2,
         R"({"GateType":1,"Value":5,"MultiplierValue":1,"Lock":false})",
         [](Gate& g) { g.SetLock(true, GateLockTypes::Brick, 4); },
         [](GameObject&, Gate& g) {
             // Lock false in a record means "nothing to apply", not "unlock", so the template's
             // four bricks stay.
             EXPECT_TRUE(g.Lock);
             EXPECT_EQ(g.LockType(), GateLockTypes::Brick);
             EXPECT_EQ(g.LockCount(), 4);
         }},
        {"a gate on a disabled mover keeps its place in the template and the mover stays off", 3,
         R"({"GateType":2,"Value":5,"MoveablePosition":{"X":1,"Y":0,"Z":30},"GateModelPosition":{"X":9,"Y":9,"Z":9},)"
         R"("MoveableActiveness":false,"MoveableVariables":null})",
         [](Gate&) {},
         [](GameObject& built, Gate& g) {
             // With the mover inactive, MoveablePosition still places it at (1, 0, 30), but
             // GateModelPosition (9, 9, 9) is ignored and the gate keeps its local height of 0.5.
             ExpectNear(built.transform().position(), {1, 0, 30}, "mover placed at MoveablePosition");
             ExpectNear(g.transform().localPosition(), {0, 0.5f, 0}, "gate keeps the template's place");
             EXPECT_FALSE(built.GetComponent<Moveable>()->enabled());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Built b;
        auto templ = c.templ;
        // Added after AddTemplates, so this test relies on the later template for a kind being the
        // one used. The lambda starts from the ordinary gate and then applies the row's change.
        b.factory.Add(static_cast<K>(c.kind), [templ](GameObject& root) {
            GateTemplate(root);
            templ(*root.GetComponentInChildren<Gate>());
        });
        SaveableLevelObjectPtr keep;
        GameObject& built = b.Load(R"({"Type":)" + std::to_string(c.kind) + R"(,"Data":)" + c.data + "}", keep);
        c.check(built, *built.GetComponentInChildren<Gate>());
    }
}

// All these texts pass the reader; the fault shows only against a template or between two fields.
// With 3 materials the valid indices are 0 to 2, so 7 and -1 are both refused. A bad nested
// record, such as kind 77 in a group, stops the whole build even when its sibling is fine.
TEST(LevelRecordLoad, RecordsThatDoNotFitTheirTemplateStopWithAReason) {
    const struct {
        std::string record;
        const char* reason;
    } cases[] = {
        {R"({"Type":99})", "no template for kind 99"},
        {R"({"Type":0})", "no template for kind 0 (None)"},
        {R"({"Type":16,"Count":3,"MGTransformVariables":[{}]})",
         "MiniGameManagerSL: Count 3 does not match the 1 MGTransformVariables"},
        {R"({"Type":16,"Count":-1,"MGTransformVariables":[]})", "Count -1 does not match"},
        {R"({"Type":38,"PlatformType":9,"SaveableLevelObject":null})", "the riser record has no SaveableLevelObject"},
        {R"({"Type":2})", "GateSL: the gate record has no Data"},
        {R"({"Type":4,"Data":null,"SaveableLevelObjects":[]})", "GateStairSL: the gate record has no Data"},
        {R"({"Type":2,"Data":{"GateType":1,"MoveableActiveness":true,"MoveableVariables":null}})",
         "MoveableActiveness is true but MoveableVariables is null"},
        {R"({"Type":14,"MaterialIndex":7})", "MaterialIndex 7 is out of range (the template has 3 materials)"},
        {R"({"Type":14,"MaterialIndex":-1})", "MaterialIndex -1 is out of range"},
        {R"({"Type":1,"SaveableLevelObjects":[{"Type":9},{"Type":77}]})", "no template for kind 77"},
        {R"({"Type":17})", "JumperSL: the template of kind 17 MiniGamePrefab has no Jumper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        Built b;
        SaveableLevelObjectPtr keep;
        try {
            b.Load(c.record, keep);
            // Unlike FAIL, this does not leave the test, so the remaining rows still run.
            ADD_FAILURE() << "built without an error";
        } catch (const LevelLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// More nested records than anchors: every record is built, the extras on the
// platform itself at their stored place, and one warning names the record.
TEST(LevelRecordLoad, APlatformWithMoreRecordsThanAnchorsCarriesTheExtrasItself) {
    Built b;
    // Has to exist before the build, because the warning is logged while the record loads.
    engine::LogCapture warnings(engine::LogLevel::Warning);
    SaveableLevelObjectPtr keep;
    GameObject& built = b.Load(R"({"Type":42,"SaveableLevelObjects":[{"Type":44},{"Type":44,)"
                               R"("TransformVariables":{"Position":{"X":0.5,"Y":0,"Z":0}}},{"Type":44}]})",
                               keep);
    auto anchors = built.GetComponent<RotatingPlatform>()->Parents();
    // The template has one anchor for three records: the first goes to the anchor and the other
    // two to the platform.
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0]->childCount(), 1);
    std::vector<Money*> money;
    built.GetComponentsInChildren(money, true);
    ASSERT_EQ(money.size(), 3u);
    int onPlatform = 0;
    for (Money* m : money) onPlatform += m->transform().parent() == &built.transform();
    EXPECT_EQ(onPlatform, 2);
    // Relies on the search returning the anchor's money first and then the extras in record order,
    // so index 1 is the record stored at X 0.5.
    ExpectNear(money[1]->transform().localPosition(), {0.5f, 0, 0}, "an extra keeps its stored place");
    // One warning covers both extras instead of one for each.
    ASSERT_EQ(warnings.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(warnings.Contains("RotatingPlatformSL at (")) << warnings.Lines().front().text;
    EXPECT_TRUE(warnings.Contains("2 of 3 nested records have no anchor (the platform has 1 Parents)"));
}

// A riser carries a riser that carries a bullet. When Load returns the whole chain must be in
// place, each carried object hanging from the top point of its holder and known to it as
// CreatedObject.
TEST(LevelRecordLoad, NestedRecordsAreBuiltBeforeTheHolderFinishes) {
    Built b;
    SaveableLevelObjectPtr keep;
    // A riser's scale is part of its record; unit scale keeps the heights readable.
    GameObject& built = b.Load(R"({"Type":38,"PlatformType":38,"TransformVariables":{"Scale":{"X":1,"Y":1,"Z":1}},)"
                               R"("SaveableLevelObject":{"Type":38,"PlatformType":15,)"
                               R"("TransformVariables":{"Scale":{"X":1,"Y":1,"Z":1}},)"
                               R"("SaveableLevelObject":{"Type":15,"PowerValue":6,)"
                               R"("TransformVariables":{"Position":{"X":0,"Y":1,"Z":0},"Scale":{"X":1,"Y":1,"Z":1}}}}})",
                               keep);
    RiserPlatform& outer = *built.GetComponent<RiserPlatform>();
    GameObject* inner = outer.CreatedObject();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(&inner->transform().parent()->gameObject(), &outer.PlatformTopPoint().gameObject());
    GameObject* bullet = inner->GetComponent<RiserPlatform>()->CreatedObject();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->GetComponent<BulletCollectable>()->GetPower(), 6);
    // Each top point is 3 above its riser, so the bullet ends at 3 + 3 + 1 = 7.
    ExpectNear(bullet->transform().position(), {0, 7, 0}, "two top points of 3 plus its own 1");
}

// The record supplies the distance, 8, but its JumperType 3 is not applied: the built jumper keeps
// the type its template was given.
TEST(LevelRecordLoad, JumperKindComesFromTheTemplateNotTheRecord) {
    Built b;
    b.factory.Add(K::Jumper, [](GameObject& g) { g.AddComponent<Jumper>()->SetType(JumperTypes::Jumper); });
    SaveableLevelObjectPtr keep;
    GameObject& built = b.Load(R"({"Type":39,"JumpDistance":8,"JumperType":3})", keep);
    auto [distance, type] = built.GetComponent<Jumper>()->GetData();
    EXPECT_EQ(distance, 8);
    EXPECT_EQ(type, JumperTypes::Jumper);
}
