/*
 * Supplies the table of gun eras and the evolve rates, starting from built-in values that a
 * settings asset can replace. The lookups treat an era as a span of years whose end is excluded.
 * They rely on what ReadSettings enforces for a loaded table: it starts at 0 and each era begins
 * where the previous one ends, so a year from 0 up to the maximum falls in exactly one era.
 */
#include "game/player/gun/GunEras.h"

#include <algorithm>
#include <utility>

#include "engine/resources/Resources.h"
#include "engine/resources/SettingsReader.h"

namespace Game {

namespace {

using engine::Color;

GunResources Era(const char* title, float from, float to, GunIcon icon, PlayerShooterSO stats, GunLook look) {
    // Filled by position, so this must follow the member order of GunResources, which differs from
    // the parameter order.
    return {title, icon, {from, to}, stats, look};
}

void ReadLook(const engine::SettingsNode& n, GunLook& look) {
    n.ColorArray("Body", look.Body);
    n.ColorArray("Trim", look.Trim);
    n.Int("Barrels", look.Barrels, 1, 4);
    n.Float("Length", look.Length, 0.1f, 3.f);
    n.Bool("Drum", look.Drum);
    n.Bool("Scope", look.Scope);
    n.Bool("Glow", look.Glow);
    n.Bool("Fins", look.Fins);
}

void ReadStats(const engine::SettingsNode& n, PlayerShooterSO& s) {
    n.Float("FireSpeed", s.DefaultFireSpeed, 0.01f, 20.f);
    n.Float("ShooterObjectSpeed", s.DefaultShooterObjectSpeed, 0.1f, 1000.f);
    n.Float("FireDamage", s.DefaultFireDamage, 0.f, 1e6f);
    n.Float("FireRange", s.DefaultFireRange, 0.1f, 10000.f);
}

} // namespace

const GunResources& GunEvolveSO::GetResources(int index) const {
    // Out-of-range indexes go to the nearest end, so the -1 of a failed lookup gives the first
    // era. The table must hold at least one era.
    return _resources[size_t(std::clamp(index, 0, int(_resources.size()) - 1))];
}

// In the built-in table year 4 gives index 1, since the first era ends there, and year 60 gives
// -1.
int GunEvolveSO::GetIndexByLevel(float level) const {
    for (size_t i = 0; i < _resources.size(); ++i)
        if (_resources[i].YearStart.x <= level && level < _resources[i].YearStart.y) return int(i);
    return -1;
}

engine::Vector2 GunEvolveSO::GetRangeByLevel(float val) const {
    const int i = GetIndexByLevel(val);
    // The empty range (0, 0) stands for no era; it cannot match a valid one, whose start lies
    // below its end.
    return i < 0 ? engine::Vector2(0) : _resources[size_t(i)].YearStart;
}

// Compares floats exactly, so pass a range taken from this table rather than a computed one.
int GunEvolveSO::GetIndexByRange(engine::Vector2 range) const {
    for (size_t i = 0; i < _resources.size(); ++i)
        if (_resources[i].YearStart == range) return int(i);
    return -1;
}

int GunEvolveSO::EraOf(float year) const {
    // Years past the table stay in the last era: 60 and 75 both give 7 in the built-in table. A
    // negative year still gives -1.
    if (year >= MaxYear()) return int(_resources.size()) - 1;
    return GetIndexByLevel(year);
}

GunEvolveSO GunEvolveSO::BuiltIn() {
    GunEvolveSO s;
    // Wood and iron, then steel, then energy: each era fires faster and further.
    s._resources = {
        Era("FLINTLOCK", 0, 4, {0, Color::Hex(0x9a6a3a)}, {2.5f, 16, 1, 24},
            {Color::Hex(0x7a4a22), Color::Hex(0x3a3a3a), 1, 0.75f, false, false, false, false}),
        Era("REVOLVER", 4, 9, {5, Color::Hex(0xb8c0c8)}, {2.7f, 17, 1, 25},
            {Color::Hex(0x9aa4ae), Color::Hex(0x5a3820), 1, 0.5f, true, false, false, false}),
        Era("SHOTGUN", 9, 15, {6, Color::Hex(0xc0392b)}, {2.9f, 18, 1, 26},
            {Color::Hex(0x8e2b20), Color::Hex(0x2e2e2e), 2, 0.7f, false, false, false, false}),
        Era("RIFLE", 15, 22, {7, Color::Hex(0x6b8e23)}, {3.1f, 19, 1, 28},
            {Color::Hex(0x556b2f), Color::Hex(0x222222), 1, 0.95f, false, true, false, false}),
        Era("MACHINE GUN", 22, 30, {8, Color::Hex(0x3d4a5c)}, {3.4f, 20, 1, 30},
            {Color::Hex(0x2f3a48), Color::Hex(0x8a8f96), 2, 0.85f, false, false, false, true}),
        Era("LASER", 30, 39, {9, Color::Hex(0x22d3ee)}, {3.7f, 22, 1, 32},
            {Color::Hex(0xe8f4f8), Color::Hex(0x22d3ee), 1, 0.8f, false, true, true, false}),
        Era("PLASMA", 39, 49, {10, Color::Hex(0xd946ef)}, {4.0f, 24, 1, 34},
            {Color::Hex(0x4a1d5e), Color::Hex(0xd946ef), 3, 0.7f, false, false, true, true}),
        Era("QUANTUM", 49, 60, {12, Color::Hex(0x34d399)}, {4.4f, 26, 1, 36},
            {Color::Hex(0x101418), Color::Hex(0x34d399), 3, 0.9f, true, true, true, true}),
    };
    // The golden gun sits outside the era list, so no year lookup returns it. Its stats equal
    // those of the last built-in era.
    s.Golden = {Color::Hex(0xf2c230), Color::Hex(0xfff1a8), 2, 0.9f, true, true, true, true};
    s.GoldenStats = {4.4f, 26, 1, 36};
    return s;
}

GunEvolveSO GunEvolveSO::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

// The table is taken whole or not at all: it must start at year 0 and leave no gap,
// or some year would have no era and no gun.
void ReadSettings(const engine::SettingsNode& n, GunEvolveSO& s) {
    // Collected apart, so the current table stays untouched until the new one has passed the
    // check.
    std::vector<GunResources> eras;
    const GunResources fallback = s._resources.empty() ? GunResources{} : s._resources.back();
    const bool listed = n.List("Eras", 1, 64, [&](const engine::SettingsNode& e) {
        // Each entry starts as a copy of the one before, and the first as a copy of the current
        // table's last era, so a field the reader leaves alone still has a usable value.
        GunResources era = eras.empty() ? fallback : eras.back();
        e.String("Title", era.title);
        // An entry that keeps its copied years fails the check below: after an era of 4 to 9 it
        // would start at 4 instead of 9.
        e.Vector("Years", era.YearStart, 0.f, 100000.f);
        const engine::SettingsNode icon = e.Child("Icon");
        icon.Int("Points", era.icon.Points, 0, 16);
        icon.ColorArray("Color", era.icon.Color);
        ReadStats(e.Child("Stats"), era.stats);
        ReadLook(e.Child("Look"), era.look);
        eras.push_back(std::move(era));
    });
    if (listed) {
        // front() relies on the minimum of one entry asked of List above.
        bool ok = eras.front().YearStart.x == 0;
        for (size_t i = 0; ok && i < eras.size(); ++i) {
            // Spans 0 to 4 and 4 to 9 pass; 0 to 4 and 5 to 9 are refused, as is an era that ends
            // where it starts.
            ok = eras[i].YearStart.x < eras[i].YearStart.y;
            if (i > 0) ok = ok && eras[i].YearStart.x == eras[i - 1].YearStart.y;
        }
        if (ok) s._resources = std::move(eras);
        else n.Warn("Eras", "must start at year 0 and follow each other without gaps", "eras");
    }
    // The golden gun is read whether or not the era table was accepted.
    const engine::SettingsNode gold = n.Child("Golden");
    ReadStats(gold.Child("Stats"), s.GoldenStats);
    ReadLook(gold.Child("Look"), s.Golden);
}

EvolveVisualRateSO EvolveVisualRateSO::BuiltIn() {
    EvolveVisualRateSO s;
    // Rates belong to eras by position, eight for the eight built-in eras, so adding an era calls
    // for adding a rate.
    s.EvolveRate = {0.1f, 0.12f, 0.15f, 0.18f, 0.2f, 0.25f, 0.3f, 0.35f};
    return s;
}

EvolveVisualRateSO EvolveVisualRateSO::Load() { return engine::Resources::LoadSettings(ResourceName, BuiltIn()); }

void ReadSettings(const engine::SettingsNode& n, EvolveVisualRateSO& s) {
    // Moved in only when the list is accepted. Each entry adds a value, 0 if reading sets none, so
    // later rates keep their position.
    std::vector<float> rates;
    if (n.List("EvolveRate", 1, 64, [&](const engine::SettingsNode& e) {
            float v = 0;
            e.FloatValue(v, 0.f, 1000.f);
            rates.push_back(v);
        }))
        s.EvolveRate = std::move(rates);
}

} // namespace Game
