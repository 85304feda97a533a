// The file format itself: exact bytes, number text, the polymorphic reader and
// every kind of bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "game/world/collectables/BulletCollectable.h"
#include "game/world/collectables/CollectableRuloController.h"
#include "game/world/gates/Gate.h"
#include "game/world/gates/Gates.h"
#include "game/world/levelfile/LevelFileReader.h"
#include "game/world/levelfile/LevelFileWriter.h"
#include "game/world/minigame/MiniGameManager.h"
#include "game/world/platforms/Jumper.h"
#include "game/world/platforms/RiserPlatform.h"
#include "game/world/platforms/RotatingPlatform.h"

using namespace Game;
using K = LevelObjectTypes;

namespace {

// A transform that was never set, as the writer spells it: a record made in code starts with Scale
// 0, not 1. The reader differs, since a Scale missing from the text reads as 1, so this zero scale
// has to be written out to survive a round trip.
const char* const kZeroTransform =
    R"({"Position":{"X":0.0,"Y":0.0,"Z":0.0},"Rotation":{"X":0.0,"Y":0.0,"Z":0.0},"Scale":{"X":0.0,"Y":0.0,"Z":0.0}})";

// Builds the records directly, with no level objects behind them, so Type has to be set by hand
// next to the class. GateSLList and the transforms of the group and its gate stay untouched, which
// is how Expected() comes to hold null and kZeroTransform for them.
LevelSaveContainer SmallContainer() {
    LevelSaveContainer c;
    c.LevelID = 3;
    auto jumper = std::make_unique<JumperSL>();
    jumper->Type = K::Jumper;
    jumper->TransformVariables = {{1.5f, 0, -2}, {0, 90, 0}, {1, 1, 1}};
    jumper->JumpDistance = 12.25f;
    jumper->JumperType = 1;
    c.SaveableObjectList.push_back(std::move(jumper));

    auto group = std::make_unique<GatesSL>();
    group->Type = K::Gates;
    auto gate = std::make_unique<GateSL>();
    gate->Type = K::Gate_FireRate;
    GateData d;
    d.GateType = GateType::Fire_Rate;
    d.Value = 20;
    d.MultiplierValue = 2;
    d.Lock = true;
    d.LockType = GateLockTypes::Chain;
    d.LockCount = 3;
    d.MoveableVariables = MoveableVariables{MoveableType::Loop, {3, 0, 0}, 0, 0};
    d.MoveablePosition = {0, 0, 60};
    d.GateModelPosition = {1, 0, 60};
    d.MoveableActiveness = true;
    gate->Data = d;
    group->SaveableLevelObjects.push_back(std::move(gate));
    c.SaveableObjectList.push_back(std::move(group));
    return c;
}

// The bytes are a contract: no spaces, TransformVariables and Type ahead of a record's own keys,
// and enums as integers (Jumper is 39, Chain is 3). A whole float keeps its ".0" while an integer
// has none, so Value 20 is "20.0" but MultiplierValue 2 is "2". Moving a key in the writer fails
// the byte comparison.
std::string Expected() {
    return std::string(R"({"LevelID":3,"SaveableObjectList":[)") +
           R"({"TransformVariables":{"Position":{"X":1.5,"Y":0.0,"Z":-2.0},"Rotation":{"X":0.0,"Y":90.0,"Z":0.0},)" +
           R"("Scale":{"X":1.0,"Y":1.0,"Z":1.0}},"Type":39,"JumpDistance":12.25,"JumperType":1},)" +
           R"({"TransformVariables":)" + kZeroTransform + R"(,"Type":1,"GateSLList":null,"SaveableLevelObjects":[)" +
           R"({"TransformVariables":)" + kZeroTransform + R"(,"Type":2,"Data":{"GateType":1,"Value":20.0,)" +
           R"("MultiplierValue":2,"Lock":true,"LockType":3,"LockCount":3,"MoveableVariables":{"MoveableType":2,)" +
           R"("EndPosition":{"X":3.0,"Y":0.0,"Z":0.0},"Speed":0.0,"Distance":0.0},)" +
           R"("MoveablePosition":{"X":0.0,"Y":0.0,"Z":60.0},"GateModelPosition":{"X":1.0,"Y":0.0,"Z":60.0},)" +
           R"("MoveableActiveness":true}}]}]})";
}

// The name serves as the prefix of error messages. It need not agree with the text, so a file with
// LevelID 3 or 4 still reads under this name.
LevelReadResult Read(const std::string& text) { return ReadLevelFile(text, "Level_9.json"); }

} // namespace

TEST(LevelFileFormat, WritesKnownContainerByteForByteAndReadsItBack) {
    const std::string text = WriteLevelJson(SmallContainer());
    EXPECT_EQ(text, Expected());

    LevelReadResult r = Read(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.container.LevelID, 3);
    // Writing again compares every written field in one go. If the reader dropped JumpDistance,
    // for example, the second text would not have its 12.25.
    EXPECT_EQ(WriteLevelJson(r.container), text) << "read then written again, byte for byte";
}

// The text is the shortest run of digits that reads back to the same float, with at least one
// decimal unless an exponent is used. 123456789 is not a float; the nearest is 123456792, and
// 123456790 is enough to find it again. Among these values plain digits hold at 0.0001 and at
// 123456790, while 0.00001 and 1e9 take an exponent of at least two digits.
TEST(LevelFileFormat, FloatTextMatchesTheFileConvention) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.f, "0.0"},          {-0.f, "-0.0"},         {1.f, "1.0"},          {-2.5f, "-2.5"},
        {0.1f, "0.1"},         {0.3f, "0.3"},          {100.f, "100.0"},      {12.25f, "12.25"},
        {16777216.f, "16777216.0"}, {123456789.f, "123456790.0"}, {1e9f, "1E+09"}, {1.5e10f, "1.5E+10"},
        {0.0001f, "0.0001"},   {0.00001f, "1E-05"},    {-0.000123f, "-0.000123"}, {3.4028235e38f, "3.4028235E+38"},
        {1.17549435e-38f, "1.1754944E-38"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatLevelFloat(c.value), c.text) << c.value;

    // Every text reads back to the very same float.
    std::mt19937 gen(7);
    // Random bit patterns, not random values, reach tiny, huge, subnormal and negative floats
    // alike. The fixed seed repeats the same sequence on the same standard library, so a failure
    // can be reproduced.
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        uint32_t b = bits(gen);
        float f;
        std::memcpy(&f, &b, sizeof f);
        // About one pattern in 256 is an infinity or NaN, which JSON has no number for; the writer
        // test below covers that side.
        if (!std::isfinite(f)) continue;
        const std::string t = FormatLevelFloat(f);
        const float back = std::strtof(t.c_str(), nullptr);
        // Compares bits because == would let -0.0 come back as 0.0 unnoticed.
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << t;
    }
}

// The writer reports the bad value by throwing LevelSaveError, and its message has to name the
// key, so that whoever saves the level can find the field.
TEST(LevelFileFormat, WriterRefusesValuesJsonCannotHold) {
    LevelSaveContainer c;
    auto bullet = std::make_unique<CollectableBulletSL>();
    bullet->Type = K::Collectable_Bullet;
    bullet->PowerValue = std::nanf("");
    c.SaveableObjectList.push_back(std::move(bullet));
    try {
        WriteLevelJson(c);
        // Reached when nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << "NaN written";
    } catch (const LevelSaveError& e) {
        EXPECT_NE(std::string(e.what()).find("PowerValue"), std::string::npos) << e.what();
    }
}

// The reader picks the class from Type and falls back to JumperSL, keeping the number as it was,
// even -5. Count means nothing to that class and is skipped, and the absent JumpDistance stays 0.
// Such a record is refused later, when it is built: 99 has no template and the template of 17 has
// no Jumper.
TEST(LevelFileFormat, KindsWithoutAClassOfTheirOwnReadAsJumpers) {
    for (int kind : {0, 17, 99, -5}) {
        LevelReadResult r = Read(R"({"SaveableObjectList":[{"Type":)" + std::to_string(kind) + R"(,"Count":3}]})");
        ASSERT_TRUE(r.ok) << r.error;
        const SaveableLevelObject& rec = *r.container.SaveableObjectList[0];
        EXPECT_EQ(rec.ClassName(), "JumperSL") << kind;
        EXPECT_EQ(static_cast<int>(rec.Type), kind);
        EXPECT_EQ(static_cast<const JumperSL&>(rec).JumpDistance, 0);
    }
}

// Defaults are filled in per axis, not per object: a Scale with X 2 and Z 4 becomes (2, 1, 4). A
// misspelt key counts as an unknown one, so the record reads without an error and gets unit scale.
// A zero that is written stays zero.
TEST(LevelFileFormat, MissingTransformMembersReadAsTheIdentity) {
    const struct {
        const char* record;
        Scale scale;
    } cases[] = {
        {R"({"Type":9})", {1, 1, 1}},
        {R"({"Type":9,"TransformVariabels":{"Scale":{"X":2,"Y":2,"Z":2}}})", {1, 1, 1}}, // a typo in the key
        {R"({"Type":9,"TransformVariables":{"Position":{"X":3}}})", {1, 1, 1}},
        {R"({"Type":9,"TransformVariables":{"Scale":{"X":2,"Z":4}}})", {2, 1, 4}},
        {R"({"Type":9,"TransformVariables":{"Scale":{"X":0,"Y":0,"Z":0}}})", {0, 0, 0}}, // written: kept as written
    };
    for (const auto& c : cases) {
        LevelReadResult r = Read(std::string(R"({"SaveableObjectList":[)") + c.record + "]}");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.container.SaveableObjectList[0]->TransformVariables.Scale, c.scale) << c.record;
    }
    // Transforms inside a list follow the same rule: an empty object in MGTransformVariables also
    // gets scale 1.
    LevelReadResult mg = Read(R"({"SaveableObjectList":[{"Type":16,"MGTransformVariables":[{}]}]})");
    ASSERT_TRUE(mg.ok) << mg.error;
    EXPECT_EQ(static_cast<const MiniGameManagerSL&>(*mg.container.SaveableObjectList[0]).MGTransformVariables[0].Scale,
              (Scale{1, 1, 1}));
}

// The same cylinder text sits in a gate group and, one level deeper, on a riser inside a rotating
// platform. Both must become CollectableCylinderSL, since the class comes from the record's own
// Type and not from its holder.
TEST(LevelFileFormat, NestedRecordsKeepTheirOwnClassesAtEveryDepth) {
    const std::string cyl = R"({"Type":11,"Health":9.5,"BulletPower":2})";
    const std::string text = R"({"LevelID":1,"SaveableObjectList":[)"
                             R"({"Type":1,"SaveableLevelObjects":[{"Type":2,"Data":{"GateType":1,"Value":5}},)"
                             R"({"Type":6,"Data":null},)" + cyl + R"(]},)"
                             R"({"Type":42,"SaveableLevelObjects":[{"Type":38,"PlatformType":11,"SaveableLevelObject":)" +
                             cyl + R"(}]}]})";
    LevelReadResult r = Read(text);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.container.SaveableObjectList.size(), 2u);

    auto& group = static_cast<GatesSL&>(*r.container.SaveableObjectList[0]);
    ASSERT_EQ(group.SaveableLevelObjects.size(), 3u);
    EXPECT_EQ(group.SaveableLevelObjects[0]->ClassName(), "GateSL");
    EXPECT_EQ(static_cast<GateSL&>(*group.SaveableLevelObjects[0]).Data->Value, 5);
    EXPECT_EQ(group.SaveableLevelObjects[1]->ClassName(), "GateSL");
    // A null Data is accepted here and leaves the optional empty; a gate without Data is refused
    // only when the record is built.
    EXPECT_FALSE(static_cast<GateSL&>(*group.SaveableLevelObjects[1]).Data.has_value());
    EXPECT_EQ(group.SaveableLevelObjects[2]->ClassName(), "CollectableCylinderSL");
    EXPECT_FALSE(group.GateSLList.has_value());

    auto& platform = static_cast<RotatingPlatformSL&>(*r.container.SaveableObjectList[1]);
    ASSERT_EQ(platform.SaveableLevelObjects.size(), 1u);
    auto& riser = static_cast<RiserPlatformSL&>(*platform.SaveableLevelObjects[0]);
    EXPECT_EQ(riser.PlatformType, 11);
    ASSERT_NE(riser.SaveableLevelObject, nullptr);
    auto& carried = static_cast<CollectableCylinderSL&>(*riser.SaveableLevelObject);
    EXPECT_EQ(carried.ClassName(), "CollectableCylinderSL");
    EXPECT_EQ(carried.Health, 9.5f);
    EXPECT_EQ(carried.BulletPower, 2);
}

// In the shuffled text Type follows MoveSpeed and TotalHit, so the reader must see the whole
// object before it can choose a class. The unknown W leaves Scale at 1, the same as the plain text
// that has no Scale at all.
TEST(LevelFileFormat, KeyOrderAndUnknownKeysDoNotMatter) {
    const std::string plain =
        R"({"LevelID":4,"SaveableObjectList":[{"TransformVariables":{"Position":{"X":1.0,"Y":2.0,"Z":3.0}},)"
        R"("Type":20,"TotalHit":6,"MoveSpeed":2.5}]})";
    const std::string shuffled =
        R"({"Extra":[1,{"a":null}],"SaveableObjectList":[{"MoveSpeed":2.5,"Unknown":"x","TotalHit":6,)"
        R"("Type":20,"TransformVariables":{"Scale":{"W":1},"Position":{"Z":3.0,"X":1.0,"Y":2.0}}}],"LevelID":4})";
    LevelReadResult a = Read(plain), b = Read(shuffled);
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_TRUE(b.ok) << b.error;
    // The writer has one fixed key order, so equal texts mean equal contents, whatever order was
    // read.
    EXPECT_EQ(WriteLevelJson(a.container), WriteLevelJson(b.container));
}

// A refused file yields an error made of the file name, the path of keys and indices down to the
// fault, and the reason. Each row gives a fragment of it, so rows about nested values can also pin
// the path.
TEST(LevelFileFormat, BadInputGivesOneClearErrorNamingFileAndFault) {
    // The opening text is 22 bytes, so the brackets start at byte 23. The outer object is level 1
    // and 31 brackets fill level 32; the next one, at byte 23 + 31 = 54, is one too many. The text
    // is also cut short, but the depth is reported first.
    std::string deep = R"({"SaveableObjectList":)";
    for (int i = 0; i < 40; ++i) deep += "[";
    // The numbers sit just past different limits. 4294967296 is 2^32, which would wrap to 0 in 32
    // bits; 1e39 fits a double but not a float; 1e400 does not even fit a double, so the JSON
    // parser itself stops there. The last row is all blanks yet reports its size, so that check
    // comes before the one for an empty file.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "the file is empty"},
        {" \r\n\t", "the file is empty"},
        {"\xEF\xBB\xBF", "the file is empty"},
        {R"({"LevelID":9,"SaveableObjectList":[{"Type":2)", "truncated JSON at byte"},
        {R"({"LevelID":9,,"SaveableObjectList":[]})", "malformed JSON at byte 14"},
        {"[1,2]", "expected a level object at the top, got an array"},
        {R"({"LevelID":"nine"})", "LevelID: expected an integer, got a string"},
        {R"({"SaveableObjectList":{}})", "SaveableObjectList: expected an array of records, got an object"},
        {R"({"SaveableObjectList":[null]})", "SaveableObjectList[0]: expected a record object, got null"},
        {R"({"SaveableObjectList":[{"TransformVariables":null}]})", "SaveableObjectList[0]: the record has no Type"},
        {R"({"SaveableObjectList":[{"Type":"Gates"}]})", "SaveableObjectList[0].Type: expected an integer, got a string"},
        {R"({"SaveableObjectList":[{"Type":9,"TotalHit":3.5}]})", "[0].TotalHit: expected a whole number"},
        {R"({"SaveableObjectList":[{"Type":16,"Count":4294967296}]})", "Count: the number does not fit a 32-bit integer"},
        {R"({"SaveableObjectList":[{"Type":16,"Count":-1e12}]})", "Count: the number does not fit a 32-bit integer"},
        {R"({"SaveableObjectList":[{"Type":15,"PowerValue":1e39}]})", "PowerValue: the number does not fit a float"},
        {R"({"SaveableObjectList":[{"Type":9,"ShowHealtAsText":1}]})", "ShowHealtAsText: expected true or false, got a number"},
        {R"({"SaveableObjectList":[{"Type":9,"TransformVariables":{"Position":null}}]})",
         "TransformVariables.Position: expected an object, got null"},
        {R"({"SaveableObjectList":[{"Type":16,"MGTransformVariables":[{"Scale":{"X":"1"}}]}]})",
         "MGTransformVariables[0].Scale.X: expected a number, got a string"},
        {R"({"SaveableObjectList":[{"Type":1,"SaveableLevelObjects":[{"Type":2,"Data":{"MoveablePosition":[1,2,3]}}]}]})",
         "SaveableObjectList[0].SaveableLevelObjects[0].Data.MoveablePosition: expected an object, got an array"},
        {R"({"SaveableObjectList":[{"Type":2,"Data":{"MoveableVariables":{"MoveableType":true}}}]})",
         "Data.MoveableVariables.MoveableType: expected an integer, got a boolean"},
        {R"({"SaveableObjectList":[{"Type":38,"SaveableLevelObject":{"Health":1}}]})",
         "SaveableObjectList[0].SaveableLevelObject: the record has no Type"},
        {deep, "nesting deeper than 32 levels at byte 54"},
        {R"({"LevelID": 1e400})", "malformed JSON at byte 13 (line 1, column 13): number overflow parsing '1e400'"},
        {R"({"SaveableObjectList":[{"Type":9,"TotalHit":-1e400}]})", "number overflow parsing '-1e400'"},
        {std::string(kMaxLevelFileBytes + 1, ' '), "more than the 1048576 a level may have"},
    };
    for (const auto& c : cases) {
        LevelReadResult r = Read(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // rfind with position 0 can match only at the very start, so this checks a prefix.
        EXPECT_EQ(r.error.rfind("Level_9.json: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "expected \"" << c.reason << "\" in: " << r.error;
        // A failed read must hand back no records, not even the ones that came before the fault.
        EXPECT_TRUE(r.container.SaveableObjectList.empty());
    }
}

// The number goes in without padding. The resource name carries the folder but no extension, while
// the file name is the other way round.
TEST(LevelFileFormat, NamesOfLevelFilesAndResources) {
    EXPECT_EQ(LevelFileName(7), "Level_7.json");
    EXPECT_EQ(LevelResourceName(7), "Levels/JSON/Level_7");
    EXPECT_EQ(LevelResourceName(1000 + 3), "Levels/JSON/Level_1003");
}
