/*
 * Builds option entries that point at the caller's variables and keeps them in named containers. A
 * factory fills just the field its kind needs, so the other pointers stay null and a setter can
 * tell an entry that is not its own. The registry holds containers in the order they were added
 * and looks things up by walking them in that order. The variables must outlive the entries.
 */
#include "engine/debug/DebugOptions.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
DebugOption Value(DebugOption::Kind kind, std::string category, std::string label) {
    DebugOption o;
    o.kind = kind;
    o.category = std::move(category);
    o.label = std::move(label);
    return o;
}
DebugOption Ranged(DebugOption o, float min, float max) {
    o.ranged = true;
    o.min = min;
    o.max = max;
    return o;
}
} // namespace

DebugOption DebugOption::Int(std::string category, std::string label, int& value) {
    DebugOption o = Value(Kind::Int, std::move(category), std::move(label));
    o.intValue = &value;
    return o;
}

DebugOption DebugOption::Int(std::string category, std::string label, int& value, int min, int max) {
    return Ranged(Int(std::move(category), std::move(label), value), float(min), float(max));
}

DebugOption DebugOption::Float(std::string category, std::string label, float& value) {
    DebugOption o = Value(Kind::Float, std::move(category), std::move(label));
    o.floatValue = &value;
    return o;
}

DebugOption DebugOption::Float(std::string category, std::string label, float& value, float min, float max) {
    return Ranged(Float(std::move(category), std::move(label), value), min, max);
}

DebugOption DebugOption::Button(std::string category, std::string label, std::function<void()> action) {
    DebugOption o = Value(Kind::Button, std::move(category), std::move(label));
    o.action = std::move(action);
    return o;
}

void DebugOption::SetInt(int v) const {
    if (!intValue) return;
    // Rounding turns the float limits back into ints: with a range of 0 to 10, 15 is stored as 10.
    if (ranged) v = std::clamp(v, int(std::lround(min)), int(std::lround(max)));
    *intValue = v;
}

void DebugOption::SetFloat(float v) const {
    // NaN fails every comparison, so clamp would hand it through; infinities are refused too, even
    // with a range.
    if (!floatValue || !std::isfinite(v)) return;
    if (ranged) v = std::clamp(v, min, max);
    *floatValue = v;
}

void DebugOptionsRegistry::AddContainer(DebugOptionContainer container) {
    // Removing first moves a replaced container to the end, so its categories may be listed later
    // than before.
    RemoveContainer(container.name);
    containers_.push_back(std::move(container));
}

void DebugOptionsRegistry::RemoveContainer(const std::string& name) {
    containers_.erase(std::remove_if(containers_.begin(), containers_.end(),
                                     [&](const DebugOptionContainer& c) { return c.name == name; }),
                      containers_.end());
}

std::vector<std::string> DebugOptionsRegistry::Categories() const {
    std::vector<std::string> out;
    for (const DebugOptionContainer& c : containers_)
        for (const DebugOption& o : c.options)
            if (std::find(out.begin(), out.end(), o.category) == out.end()) out.push_back(o.category);
    return out;
}

// The pointer leads into the containers' own storage, so it holds until a container is added or
// removed. The first match wins when names repeat.
const DebugOption* DebugOptionsRegistry::Find(const std::string& name) const {
    for (const DebugOptionContainer& c : containers_)
        for (const DebugOption& o : c.options)
            if (o.name == name) return &o;
    return nullptr;
}

bool DebugOptionsRegistry::Press(const std::string& name) const {
    const DebugOption* o = Find(name);
    // A button with no action is refused here, since calling an empty std::function throws.
    if (!o || o->kind != DebugOption::Kind::Button || !o->action) return false;
    o->action();
    return true;
}

} // namespace engine
