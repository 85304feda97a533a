#pragma once
// Hand-made level file text for tests and benchmarks: records in the file's own
// envelope, so the real reader, templates and loader take them.
#include <cstdio>
#include <string>
#include <vector>

namespace testutil {

inline std::string Num(float v) {
    std::string s = std::to_string(v);
    return s;
}

// A record of `type` at (x, 0, z) with its own keys appended.
inline std::string Placed(int type, float x, float z, const std::string& own = "") {
    std::string s = "{\"TransformVariables\":{\"Position\":{\"X\":" + Num(x) + ",\"Y\":0,\"Z\":" + Num(z) +
                    "},\"Rotation\":{\"X\":0,\"Y\":0,\"Z\":0},\"Scale\":{\"X\":1,\"Y\":1,\"Z\":1}},\"Type\":" +
                    std::to_string(type);
    if (!own.empty()) s += "," + own;
    return s + "}";
}

inline std::string GateRecord(int type, int gateType, float x, float z) {
    return Placed(type, 0, 0,
                  "\"Data\":{\"GateType\":" + std::to_string(gateType) +
                      ",\"Value\":10,\"MultiplierValue\":1,\"Lock\":false,\"LockType\":0,\"LockCount\":0,"
                      "\"MoveableVariables\":null,\"MoveablePosition\":{\"X\":" + Num(x) + ",\"Y\":0,\"Z\":" + Num(z) +
                      "},\"GateModelPosition\":{\"X\":0,\"Y\":0,\"Z\":0},\"MoveableActiveness\":false}");
}

inline std::string GatePair(float z) {
    return Placed(1, 0, z, "\"GateSLList\":null,\"SaveableLevelObjects\":[" + GateRecord(2, 1, -1.2f, z) + "," +
                               GateRecord(3, 2, 1.2f, z) + "]");
}

inline std::string MoneyRecord(float x, float z) { return Placed(44, x, z, "\"RewardedMoney\":5,\"IsCollectable\":true"); }
inline std::string BarrelRecord(float x, float z) { return Placed(18, x, z, "\"Health\":3,\"Damage\":2"); }
inline std::string ObstacleRecord(float x, float z) {
    return Placed(31, x, z, "\"Health\":2,\"CanMove\":false,\"MoveableEndPosition\":{\"X\":0,\"Y\":0,\"Z\":0},"
                            "\"MoveableSpeed\":0,\"MoveableDistance\":0");
}

inline std::string LevelText(const std::vector<std::string>& records) {
    std::string s = "{\"LevelID\":0,\"SaveableObjectList\":[";
    for (size_t i = 0; i < records.size(); ++i) s += (i ? "," : "") + records[i];
    return s + "]}";
}

// A level of `count` records (a gate pair is three: the pair and its gates) cycling
// through money, barrels, saws and gate pairs, a top-level record every 2 m (shipped
// levels have one every 6 m or so), so a longer level is a longer road at the same
// density. Written tersely (position only, short numbers) so 10,000 records stay
// inside the largest file the reader takes.
inline std::string SyntheticLevel(int count) {
    auto num = [](float v) {
        char b[24];
        std::snprintf(b, sizeof b, "%g", double(v));
        return std::string(b);
    };
    auto at = [&](int type, const std::string& pos, const std::string& own) {
        return "{\"TransformVariables\":{\"Position\":{" + pos + "}},\"Type\":" + std::to_string(type) + "," + own + "}";
    };
    auto gate = [&](int type, int gateType, const std::string& pos) {
        return "{\"Type\":" + std::to_string(type) + ",\"Data\":{\"GateType\":" + std::to_string(gateType) +
               ",\"Value\":10,\"MultiplierValue\":1,\"MoveablePosition\":{" + pos + "}}}";
    };
    std::string s = "{\"LevelID\":0,\"SaveableObjectList\":[";
    for (int i = 0, made = 0; made < count; ++i) {
        const std::string z = "\"Z\":" + num(5.f + 2.f * float(i));
        const std::string xz = "\"X\":" + num(0.8f * (float(i % 5) - 2.f)) + "," + z;
        if (i) s += ',';
        switch (i % 4) {
        case 0: s += at(44, xz, "\"RewardedMoney\":5,\"IsCollectable\":true"); break;
        case 1: s += at(18, xz, "\"Health\":3,\"Damage\":2"); break;
        case 2: s += at(31, xz, "\"Health\":2"); break;
        default:
            s += at(1, z,
                    "\"SaveableLevelObjects\":[" + gate(2, 1, "\"X\":-1.2," + z) + "," + gate(3, 2, "\"X\":1.2," + z) + "]");
            made += 2;
            break;
        }
        ++made;
    }
    return s + "]}";
}

} // namespace testutil
