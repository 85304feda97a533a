#pragma once
// A portrait screen with one canvas (canvas units = pixels unless a test adds a
// scaler) and a record of the pointer events that reach game input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/input/ScriptedPointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFactory.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;
// engine::Image is the pixel buffer; in UI tests Image means the UI element.
using engine::ui::Image;

class UiFixture : public ::testing::Test {
protected:
    Runtime rt;
    Input& input = rt.Service<Input>();
    EventSystem& events = rt.Service<EventSystem>();
    Canvas* canvas = CreateCanvas("Canvas");
    RectTransform* root = canvas->gameObject().GetComponent<RectTransform>();
    ScriptedPointer finger{rt, kTouchPointerBase};
    // Game input as the runner's steering would read it, collected each frame.
    std::vector<PointerPhase> gamePhases;
    int probe = rt.AddHook(Phase::Update, [this] {
        for (const PointerEvent& e : input.GameEvents()) gamePhases.push_back(e.phase);
    });

    ~UiFixture() override { rt.RemoveHook(probe); }

    // An element with an image, pivot and anchors at the centre of its parent.
    template <class T = Image>
    T* Make(const std::string& name, Vector2 centre, Vector2 size, RectTransform* parent = nullptr) {
        RectTransform* rt_ = CreateUIObject(name, parent ? parent : root);
        rt_->SetAnchorMin(Vector2(0));
        rt_->SetAnchorMax(Vector2(0));
        rt_->SetAnchoredPosition(centre);
        rt_->SetSizeDelta(size);
        if constexpr (!std::is_same_v<T, Image>) rt_->gameObject().AddComponent<Image>();
        return rt_->gameObject().AddComponent<T>();
    }
    Button* MakeButton(const std::string& name, Vector2 centre, Vector2 size, int* clicks,
                       RectTransform* parent = nullptr) {
        Button* b = Make<Button>(name, centre, size, parent);
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    static RectTransform* RectOfC(Component* c) { return c->gameObject().GetComponent<RectTransform>(); }
};

} // namespace uitest
