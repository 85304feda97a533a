#pragma once
// Hand-made level file text for tests and benchmarks: records in the file's own
// envelope, so the real reader, templates and loader take them.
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

// `count` top-level records cycling through money, barrels, saws and gate pairs.
inline std::string SyntheticLevel(int count) {
    std::vector<std::string> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float z = 5.f + 190.f * float(i) / float(count);
        const float x = float(i % 5) - 2.f;
        switch (i % 4) {
        case 0: records.push_back(MoneyRecord(x * 0.8f, z)); break;
        case 1: records.push_back(BarrelRecord(x * 0.8f, z)); break;
        case 2: records.push_back(ObstacleRecord(x * 0.8f, z)); break;
        default: records.push_back(GatePair(z)); break;
        }
    }
    return LevelText(records);
}

} // namespace testutil
