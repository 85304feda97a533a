/*
 * Feeds scripted pointer input through whole frames and checks which UI element, or the game
 * beneath, receives it. A press is tested against the canvases from front to back; the element
 * found keeps the pointer until release, and a press that finds none goes to the game, whose
 * phases the fixture logs. Handlers on the pressed element or its parents then turn press, moves
 * and release into clicks, drags and value changes. Elements are placed by their centres, so
 * expected hits follow from centre and size. Counters and logs build up within a test, so later
 * expectations include earlier taps.
 */
#include "tests/ui/UiTestUtil.h"

namespace uitest {
namespace {

class UiInput : public UiFixture {};

TEST_F(UiInput, PressOnAButtonIsTakenByTheUiAndPressElsewhereReachesTheGame) {
    int clicks = 0;
    MakeButton("fire", {270, 100}, {200, 80}, &clicks);
    std::vector<bool> gameHeld, rawHeld;
    // Samples both views of the button once per frame. Press, move and release take a frame each,
    // which is why three entries are expected.
    int hook = rt.AddHook(Phase::Update, [&] {
        gameHeld.push_back(input.GetGameMouseButton(0));
        rawHeld.push_back(input.GetMouseButton(0));
    });

    // The button spans x 170 to 370 and y 60 to 140, so this point is inside.
    finger.Press({300, 110});
    EXPECT_TRUE(events.IsPressTakenByUI(finger.pointer()));
    EXPECT_TRUE(events.IsPointerOverUI(finger.pointer()));
    finger.MoveTo({300, 500}); // wandering off the button keeps the press the UI's
    finger.Release();
    EXPECT_EQ(clicks, 0) << "released away from the button";
    EXPECT_TRUE(gamePhases.empty());
    EXPECT_EQ(gameHeld, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(rawHeld, (std::vector<bool>{true, true, false})) << "raw state still sees the finger";

    finger.Tap({270, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(gamePhases.empty());

    gameHeld.clear();
    finger.Press({270, 600});
    EXPECT_FALSE(events.IsPointerOverUI(finger.pointer()));
    // This point lies within the button, but the owner was settled at the press on empty screen,
    // so the game gets the whole gesture and no click follows.
    finger.MoveTo({200, 120}); // a steering drag may cross the button
    finger.Release();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(gamePhases, (std::vector<PointerPhase>{PointerPhase::Down, PointerPhase::Move, PointerPhase::Up}));
    EXPECT_EQ(gameHeld, (std::vector<bool>{true, true, false}));
    // The hook writes to locals of this test, so it is taken out before they go.
    rt.RemoveHook(hook);
}

TEST_F(UiInput, TopmostElementGetsThePress) {
    int a = 0, b = 0, over = 0;
    Button* first = MakeButton("a", {200, 200}, {200, 200}, &a);
    MakeButton("b", {300, 300}, {200, 200}, &b);
    // Button a covers 100 to 300 and b covers 200 to 400 on both axes, so this is the middle of
    // the square they share.
    const Vector2 overlap{250, 250};

    finger.Tap(overlap);
    EXPECT_EQ(b, 1) << "the later sibling is drawn on top";
    // Changing the sibling order alone brings a to the front.
    first->transform().SetAsLastSibling();
    finger.Tap(overlap);
    EXPECT_EQ(a, 1);

    // A label inside the top button sends its press to the button.
    auto* label = Make<Text>("label", {100, 100}, {80, 40}, RectOfC(first));
    // The label has no click handler, so the press climbs to its parent. Its world rect is used
    // because its position is relative to the button.
    finger.Tap(label->rectTransform()->worldRect().center());
    EXPECT_EQ(a, 2);

    // Graphics that are not raycast targets, or inactive, do not block.
    Image* glass = Make("glass", overlap, {50, 50});
    glass->raycastTarget = false;
    finger.Tap(overlap);
    EXPECT_EQ(a, 3);
    glass->raycastTarget = true;
    finger.Tap(overlap);
    EXPECT_EQ(a, 3) << "an image without handlers still takes the press";
    // An inactive object takes no presses, so the button underneath gets them again.
    glass->gameObject().SetActive(false);
    finger.Tap(overlap);
    EXPECT_EQ(a, 4);

    // Across canvases the sorting order decides, whatever the creation order.
    Canvas* popup = CreateCanvas("popup", -1);
    RectTransform* popupRoot = RectOfC(popup);
    MakeButton("over", {250, 250}, {100, 100}, &over, popupRoot);
    finger.Tap(overlap);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(a, 5);
    // Raising the order from -1 to 10 moves the popup from behind the main canvas to its front.
    popup->sortingOrder = 10;
    finger.Tap(overlap);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(a, 5);
    std::vector<GameObject*> all;
    rt.Service<UISystem>().RaycastAll(overlap, all);
    // Hits are listed from front to back. The glass is inactive and the label lies away from this
    // point, so three remain.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "over");
    EXPECT_EQ(all[1], &first->gameObject());
    EXPECT_EQ(all[2]->name(), "b");
    popup->gameObject().SetActive(false);
    finger.Tap(overlap);
    EXPECT_EQ(a, 6);
}

TEST_F(UiInput, CanvasGroupsPassPressesThroughOrBlockClicks) {
    int below = 0, inside = 0;
    MakeButton("below", {270, 480}, {300, 300}, &below);
    RectTransform* panel = CreateUIObject("panel", root);
    panel->Stretch();
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    Button* button = MakeButton("inside", {270, 480}, {200, 200}, &inside, panel);

    // The group's setting reaches the button inside it, although the button itself has not
    // changed.
    group->blocksRaycasts = false;
    finger.Tap({270, 480});
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(below, 1) << "the press goes through to what is under the group";
    // The lower button ends at y 630, so nothing is hit here and the game sees a down and an up.
    finger.Tap({270, 800});
    EXPECT_EQ(gamePhases.size(), 2u) << "and to the game where nothing is under it";

    group->blocksRaycasts = true;
    group->interactable = false;
    // Forgets the two phases of the tap above, so that an empty list below means the press was
    // taken.
    gamePhases.clear();
    finger.Tap({270, 480});
    EXPECT_EQ(inside, 0) << "not interactable: no click";
    EXPECT_EQ(below, 1) << "but the press is still taken";
    EXPECT_TRUE(gamePhases.empty());
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->targetGraphic->tint(), button->colors.disabledColor);

    // A nested group that ignores its parents decides for itself.
    auto* own = button->gameObject().AddComponent<CanvasGroup>();
    // The outer group still says not interactable; ignoring it makes the nested group's own
    // setting count, and the click arrives.
    own->ignoreParentGroups = true;
    finger.Tap({270, 480});
    EXPECT_EQ(inside, 1);
}

TEST_F(UiInput, ClickNeedsPressAndReleaseOnTheSameButtonWithThePrimaryButton) {
    int a = 0, b = 0;
    Button* first = MakeButton("a", {150, 300}, {100, 100}, &a);
    MakeButton("b", {400, 300}, {100, 100}, &b);

    finger.Press({150, 300});
    EXPECT_TRUE(first->isPressed());
    EXPECT_EQ(first->targetGraphic->tint(), first->colors.pressedColor);
    // The finger is now over b, but b never saw the press, so the release clicks neither button.
    finger.MoveTo({400, 300});
    finger.Release();
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(first->isPressed());
    EXPECT_EQ(first->targetGraphic->tint(), first->colors.normalColor);

    finger.Press({150, 300});
    finger.MoveTo({150, 700});
    // Back within a, which spans 100 to 200 across and 250 to 350 up, so the release counts as a
    // click.
    finger.MoveTo({160, 310});
    finger.Release();
    EXPECT_EQ(a, 1) << "leaving and coming back still clicks";

    // Pointer 1 stands for the right mouse button here.
    ScriptedPointer rightMouse(rt, 1);
    rightMouse.Tap({150, 300});
    EXPECT_EQ(a, 1) << "a right click does nothing";

    first->interactable = false;
    finger.Tap({150, 300});
    EXPECT_EQ(a, 1);
}

TEST_F(UiInput, PressWhoseReleaseWentUnseenEndsWithoutAClick) {
    int clicks = 0;
    Button* b = MakeButton("b", {100, 100}, {100, 100}, &clicks);
    finger.Press({100, 100});
    // With the event system off, the release passes without the button hearing of it, which leaves
    // a stale press behind.
    events.enabled = false;
    finger.Release();
    events.enabled = true;
    finger.Press({100, 100});
    EXPECT_EQ(clicks, 0) << "the stale press is dropped, not released into a click";
    // This is the new press; the old one was dropped when the same pointer went down again.
    EXPECT_TRUE(b->isPressed());
    finger.Release();
    EXPECT_EQ(clicks, 1);

    finger.Press({100, 100});
    InputEvent lost;
    lost.type = InputEventType::FocusLost;
    input.Push(lost);
    // The event only sits in the queue until a frame handles it.
    rt.Step(1.f / 60);
    EXPECT_EQ(clicks, 1) << "losing focus lets go without a click";
    EXPECT_FALSE(b->isPressed());
}

// Records, for each click, whether the event was marked as primary.
struct ClickLog : Component, IPointerClickHandler {
    std::vector<bool> primary;
    void OnPointerClick(PointerEventData& e) override { primary.push_back(e.primary); }
};

TEST_F(UiInput, ClicksTellWhetherTheyCameFromTheFirstFingerDown) {
    ClickLog* panel = Make<ClickLog>("start panel", {270, 480}, {540, 960});
    // The second touch index is used on purpose: being primary depends on the order of touching
    // down.
    ScriptedPointer other(rt, kTouchPointerBase + 1);
    other.Tap({100, 100}); // alone on the screen: the primary finger, whatever its index
    finger.Press({300, 300});
    other.Tap({100, 100}); // while the first finger is down
    finger.Release();
    // Clicks are logged at release. The other finger alone is primary, then it is not while the
    // first is down, and the first finger's own release comes last.
    EXPECT_EQ(panel->primary, (std::vector<bool>{true, false, true}));
}

TEST_F(UiInput, ListenersCanBeRemoved) {
    int clicks = 0, other = 0;
    Button* b = MakeButton("b", {100, 100}, {100, 100}, &clicks);
    int id = b->onClick.AddListener([&] { ++other; });
    // MakeButton's own counting listener stays, which is why the tap still counts one click.
    b->onClick.RemoveListener(id);
    finger.Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other, 0);
    // A listener that clears the list during the click: the rest of this click still runs.
    b->onClick.RemoveAllListeners();
    int after = 0;
    // Empties the list while it is being raised. The listener added after it is skipped in that
    // same click, so its counter stays at 0 through both taps.
    b->onClick.AddListener([&] { b->onClick.RemoveAllListeners(); });
    b->onClick.AddListener([&] { ++after; });
    finger.Tap({100, 100});
    finger.Tap({100, 100});
    EXPECT_EQ(after, 0) << "removed listeners do not run, even later in the same raise";
    EXPECT_EQ(b->onClick.listenerCount(), 0u);
}

TEST_F(UiInput, ToggleFlipsOncePerClickAndShowsItsMark) {
    Toggle* toggle = Make<Toggle>("sound", {270, 480}, {120, 60});
    Image* mark = Make("mark", {60, 30}, {40, 40}, RectOfC(toggle));
    mark->raycastTarget = false;
    toggle->graphic = mark;
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // One frame lets the toggle show its state on the mark; it starts switched on.
    rt.Step(1.f / 60);
    EXPECT_EQ(mark->tint().a, 1.f);

    finger.Tap({270, 480});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(mark->tint().a, 0.f);

    finger.Press({270, 480});
    finger.Hold(3);
    EXPECT_EQ(changes.size(), 1u) << "nothing until the release";
    finger.Release();
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // The toggle is already on, so nothing is raised. The next call does change it but tells no
    // listener, and the mark still has to follow.
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(mark->tint().a, 0.f);
}

TEST_F(UiInput, SliderFollowsTheDragWithinItsRange) {
    Slider* slider = Make<Slider>("volume", {270, 480}, {400, 40});
    RectTransform* area = CreateUIObject("fill area", RectOfC(slider));
    area->Stretch({0, 0}, {0, 0});
    RectTransform* fill = CreateUIObject("fill", area);
    fill->gameObject().AddComponent<Image>()->raycastTarget = false;
    // With no size of its own, the fill is exactly as wide as its anchors span.
    fill->SetSizeDelta(Vector2(0));
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The slider spans x 70..470; the drag starts at 20 % and follows the finger at once.
    finger.Drag({150, 480}, {370, 480}, 4);
    // (370 - 70) / 400 = 0.75, and 0.75 of 400 is the fill width of 300 checked below. The press
    // alone already sets (150 - 70) / 400 = 0.2.
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    ASSERT_GE(values.size(), 4u);
    EXPECT_NEAR(values.front(), 0.2f, 1e-4f);
    EXPECT_EQ(fill->anchorMax().x, slider->normalizedValue());
    EXPECT_NEAR(fill->worldRect().width, 300, 1e-3f);
    EXPECT_TRUE(gamePhases.empty());

    slider->wholeNumbers = true;
    slider->SetRange(0, 10);
    finger.Drag({300, 480}, {900, 480}, 3);
    EXPECT_EQ(slider->value(), 10.f) << "past the end clamps to the maximum";
    // (226 - 70) / 400 = 0.39, which is 3.9 on a range of 0 to 10 and rounds to 4.
    finger.Tap({226, 480}); // 39 %
    EXPECT_EQ(slider->value(), 4.f);
    size_t before = values.size();
    slider->SetValue(4.2f);
    EXPECT_EQ(values.size(), before) << "rounding to the same whole value is no change";
}

// What a 3D preview's drag area does: down, drag and up on the element.
struct DragArea : Component, IPointerDownHandler, IPointerUpHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string> log;
    Vector2 travelled{0};
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    // Adds up the deltas, so a test can tell how much movement was reported as dragging.
    void OnDrag(PointerEventData& e) override {
        log.push_back("drag");
        travelled += e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
};

TEST_F(UiInput, DragEventsStartPastTheThresholdAndEndAtTheRelease) {
    DragArea* area = Make<DragArea>("preview", {270, 480}, {400, 400});
    finger.Press({270, 480});
    finger.MoveTo({270, 475}); // 5 px: under the threshold
    finger.MoveTo({270, 460});
    finger.MoveTo({270, 440});
    finger.Release();
    // The 5 px move logs nothing. The next one passes the threshold and raises both begin and the
    // first drag; at the release, up comes before end.
    EXPECT_EQ(area->log, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    // 15 px and 20 px were reported. The first 5 px were spent below the threshold and are not
    // made up for.
    EXPECT_EQ(area->travelled, Vector2(0, -35)) << "deltas are per event";
    EXPECT_TRUE(gamePhases.empty());
}

TEST_F(UiInput, DraggingAScrollListOverAButtonScrollsWithoutClicking) {
    int clicks = 0;
    RectTransform* view = CreateUIObject("view", root);
    view->Stretch();
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    view->gameObject().AddComponent<Image>();
    RectTransform* content = CreateUIObject("content", view);
    // Anchors and pivot at the top edge make a positive y position mean scrolled up by that much.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 3000});
    scroll->content = content;
    scroll->horizontal = false;
    // Without inertia the list stops at the release, so the offset can be compared exactly.
    scroll->inertia = false;
    // The centre is 100 below the top of the 3000-high content, which puts the row at y 860 on the
    // 960-high screen, from 810 to 910.
    MakeButton("row", {270, 2900}, {500, 100}, &clicks, content);

    // Starts on the row and moves up 60, so the button gives its press up to the scroll view and
    // the content moves by the same 60.
    finger.Drag({270, 900}, {270, 960}, 3);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->anchoredPosition().y, 60, 1e-3f);
    finger.Tap({270, 860 + 60});
    EXPECT_EQ(clicks, 1) << "a tap still clicks";
}

} // namespace
} // namespace uitest
