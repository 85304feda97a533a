/*
 * Expands the road kind list into one constant table and answers lookups by kind or by family and
 * variant. The macros run in dependency order: declarations of what the rows name, then one object
 * per family, then the rows that take their addresses. Compile-time checks on the finished table
 * let the lookups index it directly and stop at the first match.
 */
#include "game/world/levelfile/RoadKinds.h"

#include <cstddef>
#include <iterator>
#include <type_traits>

namespace Game {

// What the rows name, declared only: each is defined beside its component.
#define GR_DECLARE_Carries(C) class C;
#define GR_DECLARE_Holds(C) class C;
#define GR_DECLARE_Marks(f) bool f(const engine::GameObject&);
#define GR_DECLARE_NoMarker
// The paste joins only the marker's first token, so Holds(Gates) becomes GR_DECLARE_Holds(Gates)
// and declares class Gates. Rows may repeat a record or builder, since redeclaring either is
// legal.
#define GR_DECLARE(kind, number, Record, builder, marker, ...)                                                     \
    class Record;                                                                                                  \
    engine::GameObject* builder(engine::Scene&, engine::Transform*, const RoadKind&);                              \
    GR_DECLARE_##marker
GR_ROAD_KINDS(GR_DECLARE)
#undef GR_DECLARE

#define GR_DECLARE_FAMILY(family, none, unknown) int RoadFamilyValue_##family(const engine::GameObject& g);
GR_ROAD_FAMILIES(GR_DECLARE_FAMILY)
#undef GR_DECLARE_FAMILY

namespace {

using K = LevelObjectTypes;

#define GR_FAMILY(family, none, unknown)                                                                           \
    constexpr RoadFamily kFamily_##family{RoadFamilyValue_##family, none, unknown};                                \
    constexpr const RoadFamily* FamilyOf_##family = &kFamily_##family;
GR_ROAD_FAMILIES(GR_FAMILY)
#undef GR_FAMILY
constexpr const RoadFamily* FamilyOf_Alone = nullptr;

// NoRecord must take the null branch: naming MakeRecord<NoRecord> would need a definition that no
// component supplies.
template <class R>
constexpr auto RecordOf() -> std::unique_ptr<SaveableLevelObject> (*)() {
    if constexpr (std::is_same_v<R, NoRecord>)
        return nullptr;
    else
        return &MakeRecord<R>;
}

#define GR_MARKER_Carries(C) RoadMarker{&Carries<C>}
#define GR_MARKER_Holds(C) RoadMarker{&Carries<C>, true}
#define GR_MARKER_Marks(f) RoadMarker{&f}
#define GR_MARKER_NoMarker RoadMarker{}
#define GR_ROW(kind, number, Record, builder, marker, variant, reach, family)                                       \
    RoadKind{K::kind, #kind, RecordOf<Record>(), &builder, GR_MARKER_##marker, variant, ShotReach::reach, FamilyOf_##family},

constexpr RoadKind kRows[] = {
    RoadKind{K::None, "None", nullptr, nullptr, nullptr, 0, ShotReach::None},
    GR_ROAD_KINDS(GR_ROW)
};
#undef GR_ROW

// FindRoadKind uses the kind's number as the index, so a gap or a swapped pair in the list has to
// stop the build.
constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "row i of the road kinds must be kind i");
static_assert(std::size(kRows) == kLevelObjectTypeCount, "one row per kind");

// Each family has one first row, the one that carries its component, and no two
// of its rows share a variant, so refining finds exactly one row.
constexpr bool FamiliesAreWellFormed() {
    for (const RoadKind& a : kRows) {
        if (!a.family) continue;
        int firsts = 0;
        for (const RoadKind& b : kRows) {
            if (b.family != a.family) continue;
            // This reads the marker's stored flag, not its function pointer, which keeps the check
            // usable at compile time.
            if (b.carries) ++firsts;
            if (&b != &a && b.variant == a.variant) return false;
        }
        if (firsts != 1) return false;
    }
    return true;
}
static_assert(FamiliesAreWellFormed(), "a family needs one row carrying its component and distinct variants");

} // namespace

std::span<const RoadKind> RoadKinds() { return kRows; }

const RoadKind* FindRoadKind(LevelObjectTypes kind) {
    const int i = static_cast<int>(kind);
    // The signed test comes before the cast, so -1 and 47 both give null, while 0 gives the None
    // row.
    return (i >= 0 && i < kLevelObjectTypeCount) ? &kRows[size_t(i)] : nullptr;
}

const RoadKind* FindFamilyRow(const RoadKind& first, int variant) {
    // Rows without a family share a null pointer and would match each other: a lone kind asked for
    // variant 0 would get the None row.
    if (!first.family) return nullptr;
    // From Gate_FireRate, variant 1 returns that row itself, 7 returns Gate_Stairs, and 0 matches
    // nothing and gives null.
    for (const RoadKind& row : kRows)
        if (row.family == first.family && (&row == &first || !row.carries) && row.variant == variant) return &row;
    return nullptr;
}

std::string_view LevelObjectTypeName(LevelObjectTypes kind) {
    const RoadKind* row = FindRoadKind(kind);
    return row ? row->name : std::string_view{};
}

} // namespace Game
