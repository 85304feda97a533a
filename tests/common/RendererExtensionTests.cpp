/*
 * Checks material assignment on renderers and the alpha setter for text labels. Two renderers
 * start from one shared material, so a change that leaks through the asset would show on the other
 * renderer. Effects are read from the material actually drawn, not from the value passed in.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/scene/Renderers.h"
#include "kit/common/RendererExtension.h"

namespace {
using namespace Trellan;
using engine::Color;
using engine::MaterialAsset;

TEST(RendererExtension, OwnSlotLeavesOtherUsersAlone) {
    engine::Runtime rt;
    auto shared = std::make_shared<MaterialAsset>(Color::White());
    auto* a = engine::CreateObject("a")->AddComponent<engine::MeshRenderer>();
    auto* b = engine::CreateObject("b")->AddComponent<engine::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // The renderer gets a material of its own in slot 0; recolouring the shared asset instead
    // would turn b red as well.
    RendererExtension::SetMaterial(*a, MaterialAsset(Color::Red()), 0);
    EXPECT_EQ(a->drawMaterial().color, Color::Red());
    EXPECT_EQ(b->drawMaterial().color, Color::White());
    EXPECT_EQ(shared->color(), Color::White());

    auto blue = std::make_shared<MaterialAsset>(Color::Blue());
    RendererExtension::SetSharedMaterial(*b, blue, 0);
    blue->SetColor(Color::Green()); // shared: later edits show
    EXPECT_EQ(b->drawMaterial().color, Color::Green());

    // These renderers have a single slot, so 1 and -1 are both out of range.
    EXPECT_THROW(RendererExtension::SetMaterial(*a, MaterialAsset(), 1), std::out_of_range);
    EXPECT_THROW(RendererExtension::SetSharedMaterial(*a, blue, -1), std::out_of_range);
    // The rejected calls left the current material in place.
    EXPECT_EQ(a->drawMaterial().color, Color::Red());
}

TEST(TextLabelExtension, AlphaIsClamped) {
    engine::Runtime rt;
    auto* label = engine::CreateObject("label")->AddComponent<engine::WorldText>();
    label->color = Color(0.2f, 0.4f, 0.6f, 1.f);
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {1.5f, 1.f}, {-2.f, 0.f}};
    for (auto [in, out] : cases) {
        TextLabelExtension::SetAlpha(*label, in);
        EXPECT_EQ(label->color.a, out) << in;
    }
    // Changing alpha must leave the colour channels as they were.
    EXPECT_EQ(label->color.g, 0.4f);
}

} // namespace
