/*
 * Runs a Dear ImGui window in a context of its own and hands its triangles to the renderer. In the
 * Input phase Frame handles the toggle, feeds input to ImGui, builds the window through Draw and
 * sets built_. Emit, called by Graphics, copies the finished draw data into the frame's overlay
 * lists if built_ is set. Frame and Emit both put back whichever context was current.
 */
#include "engine/debug/DebugPanel.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "engine/core/HookOrder.h"
#include "engine/debug/DebugOptions.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/Graphics.h"

namespace engine {

namespace {

// Keys the number fields use, by our key codes.
struct KeyPair {
    ImGuiKey imgui;
    KeyCode key;
};
constexpr KeyPair kKeys[] = {{ImGuiKey_Backspace, KeyCode::Backspace}, {ImGuiKey_Delete, KeyCode::Delete},
                             {ImGuiKey_Enter, KeyCode::Enter},         {ImGuiKey_Escape, KeyCode::Escape},
                             {ImGuiKey_LeftArrow, KeyCode::Left},      {ImGuiKey_RightArrow, KeyCode::Right},
                             {ImGuiKey_Home, KeyCode::Home},           {ImGuiKey_End, KeyCode::End},
                             {ImGuiKey_Tab, KeyCode::Tab}};

// The characters a number can hold, typed on a keyboard.
char Character(KeyCode k) {
    if (k >= KeyCode::Num0 && k <= KeyCode::Num9) return char('0' + (int(k) - int(KeyCode::Num0)));
    if (k == KeyCode::Minus) return '-';
    if (k == KeyCode::Period) return '.';
    return 0;
}

// The scale that keeps the panel readable: 1 up to 800 pixels of height.
float ScaleFor(Vector2 screen) { return std::max(1.f, std::floor(std::min(screen.x, screen.y) / 540.f * 2.f) / 2.f); }

// Red sits in the lowest byte and alpha in the highest: 0xff0000ff comes out as opaque red.
Color Unpack(ImU32 c) {
    return {float(c & 0xff) / 255.f, float((c >> 8) & 0xff) / 255.f, float((c >> 16) & 0xff) / 255.f,
            float((c >> 24) & 0xff) / 255.f};
}

} // namespace

DebugPanel::DebugPanel(Runtime& rt) : rt_(rt) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written next to the game
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_IsTouchScreen;
    // KeysDown is indexed by our key codes, so KeyMap tells ImGui which slot holds, say, its
    // Backspace. The codes must stay below that array's size.
    for (int i = 0; i < int(sizeof kKeys / sizeof kKeys[0]); ++i) io.KeyMap[kKeys[i].imgui] = int(kKeys[i].key);
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
    hook_ = rt_.AddHook(Phase::Input, [this] { Frame(); }, hook_order::kDebugPanel);
    emitter_ = rt_.Service<Graphics>().AddOverlayEmitter([this](RenderFrame& f) { Emit(f); });
}

DebugPanel::~DebugPanel() {
    // Both callbacks capture this, so they go before the context does. FindService gives a pointer
    // to test, so this also works when Graphics is already gone.
    rt_.RemoveHook(hook_);
    if (auto* g = rt_.FindService<Graphics>()) g->RemoveOverlayEmitter(emitter_);
    ImGui::DestroyContext(context_);
}

void DebugPanel::EnsureFont() {
    const Vector2 screen{float(Screen::width()), float(Screen::height())};
    // The scale moves in steps of a half: 1920 by 1080 gives 2, 1600 by 900 gives 1.5. The atlas
    // is rebuilt only when the step changes; fontScale_ starts at 0, so the first call builds it.
    const float scale = ScaleFor(screen);
    if (scale == fontScale_) return;
    fontScale_ = scale;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontConfig config;
    config.SizePixels = 13.f * scale;
    io.Fonts->AddFontDefault(&config);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    Image image(w, h);
    std::copy(pixels, pixels + size_t(w) * size_t(h) * 4, image.pixels.begin());
    SpriteLibrary& sprites = rt_.Service<Graphics>().assets().sprites;
    if (font_.id) {
        sprites.Update(font_, std::move(image));
    } else {
        Sprite s;
        s.image = std::move(image);
        s.smooth = false; // drawn at one texel per pixel
        font_ = sprites.Add(std::move(s));
    }
    // The sprite id travels as ImGui's texture id, and Emit turns it back into a handle.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(uintptr_t(font_.id)));
    io.Fonts->ClearTexData();
    // ScaleAllSizes multiplies the sizes it finds, so it starts from a default style; scaling a
    // live style from 1.5 by 2 would end at 3.
    ImGuiStyle fresh;
    ImGui::StyleColorsDark(&fresh);
    fresh.ScaleAllSizes(scale);
    ImGui::GetStyle() = fresh;
}

void DebugPanel::Frame() {
    Input& input = rt_.Service<Input>();
    built_ = false;
    if (input.GetKeyDown(KeyCode::F1)) Toggle();
    // A third finger put down while two are held.
    int held = 0;
    bool began = false;
    for (int i = 0; i < input.touchCount(); ++i) {
        held += input.GetTouch(i).phase != TouchPhase::Ended;
        began = began || input.GetTouch(i).phase == TouchPhase::Began;
    }
    // Began limits this to the frame a finger lands: three resting fingers also count 3, but none
    // is new. Fingers just lifted are left out of the count.
    if (held == 3 && began) Toggle();
    if (!open_) {
        window_[2] = window_[3] = 0;
        placed_.clear();
        vertices_ = 0;
        return;
    }

    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    EnsureFont();
    ImGuiIO& io = ImGui::GetIO();
    const float width = float(Screen::width()), height = float(Screen::height());
    io.DisplaySize = ImVec2(width, height);
    // Unscaled time keeps the panel live while the game's time is stopped, and the floor is there
    // because ImGui needs a step above zero.
    io.DeltaTime = std::max(rt_.time().unscaledDeltaTime, 1e-4f);
    const Vector2 mouse = input.mousePosition();
    io.MousePos = ImVec2(mouse.x, height - mouse.y); // ours is y up, the panel's y down
    // A press and its release in one frame still count as a click.
    io.MouseDown[0] = input.GetMouseButton(0) || input.GetMouseButtonDown(0);
    io.MouseWheel = input.mouseScrollDelta().y;
    for (const KeyPair& k : kKeys) io.KeysDown[int(k.key)] = input.GetKey(k.key);
    for (int k = int(KeyCode::Num0); k <= int(KeyCode::Backquote); ++k)
        if (char c = Character(KeyCode(k)); c && input.GetKeyDown(KeyCode(k))) io.AddInputCharacter(static_cast<unsigned char>(c));

    // The input must be set before this call: it takes in the mouse and works out WantCaptureMouse
    // for the test below.
    ImGui::NewFrame();
    // Presses that land on the panel are the panel's, with the rest of their press.
    if (io.WantCaptureMouse) {
        auto events = input.Events();
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].phase == PointerPhase::Down && (events[i].primary || !events[i].touch)) input.MarkTakenByUI(i);
    }
    Draw();
    ImGui::Render();
    vertices_ = ImGui::GetDrawData()->TotalVtxCount;
    built_ = true;
    ImGui::SetCurrentContext(previous);
}

void DebugPanel::Draw() {
    const float scale = fontScale_;
    ImGui::SetNextWindowPos(ImVec2(10 * scale, 10 * scale), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(330 * scale, 440 * scale), ImGuiCond_FirstUseEver);
    bool keepOpen = true;
    if (ImGui::Begin(kTitle, &keepOpen)) {
        const DebugOptionsRegistry& registry = rt_.Service<DebugOptionsRegistry>();
        const float screenHeight = float(Screen::height());
        placed_.clear();
        int id = 0;
        for (const std::string& category : registry.Categories()) {
            // The containers are walked again for each category, so entries from different
            // containers meet under one header. A folded header draws and places none of its
            // entries.
            if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
            for (const DebugOptionContainer& c : registry.containers())
                for (const DebugOption& o : c.options) {
                    if (o.category != category) continue;
                    // ImGui tells widgets apart by label and id stack, so without the number two
                    // equal labels would act as one control.
                    ImGui::PushID(++id);
                    switch (o.kind) {
                    case DebugOption::Kind::Button:
                        if (ImGui::Button(o.label.c_str()) && o.action) o.action();
                        break;
                    case DebugOption::Kind::Int: {
                        // The widget edits a copy and SetInt stores it, so a number typed into the
                        // slider past its end is still held in range. An entry of this kind must
                        // have its pointer set.
                        int v = *o.intValue;
                        const bool changed = o.ranged ? ImGui::SliderInt(o.label.c_str(), &v, int(o.min), int(o.max))
                                                      : ImGui::InputInt(o.label.c_str(), &v);
                        if (changed) o.SetInt(v);
                        break;
                    }
                    case DebugOption::Kind::Float: {
                        float v = *o.floatValue;
                        const bool changed = o.ranged ? ImGui::SliderFloat(o.label.c_str(), &v, o.min, o.max, "%.2f")
                                                      : ImGui::InputFloat(o.label.c_str(), &v, 0.1f, 1.f, "%.2f");
                        if (changed) o.SetFloat(v);
                        break;
                    }
                    }
                    // Read right after the control, since the rect is that of the last item drawn.
                    // ImGui's y runs down: on a screen 1080 high, an item from 100 to 120 gets y
                    // 960.
                    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
                    placed_.push_back({&o, {lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y}});
                    ImGui::PopID();
                }
        }
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        const float height = float(Screen::height());
        window_[0] = at.x;
        window_[1] = height - at.y - size.y;
        window_[2] = size.x;
        window_[3] = size.y;
    }
    // End must follow Begin even when Begin returns false, so the close button is acted on after
    // it.
    ImGui::End();
    if (!keepOpen) open_ = false;
}

// Looks the name up afresh and matches by the option's address; out is written only on success.
bool DebugPanel::ItemRect(const std::string& name, float out[4]) const {
    const DebugOption* option = open_ ? rt_.Service<DebugOptionsRegistry>().Find(name) : nullptr;
    for (const Placed& p : placed_)
        if (option && p.option == option) {
            std::copy(p.rect, p.rect + 4, out);
            return true;
        }
    return false;
}

void DebugPanel::Emit(RenderFrame& frame) {
    if (!open_ || !built_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    const ImDrawData* data = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    if (!data || !data->Valid) return;
    // Panel pixels are screen pixels; the target may differ (a resized offscreen frame).
    const glm::ivec2 target = rt_.Service<Graphics>().targetSize();
    // A 1920 wide panel on a 960 wide target gives 0.5; the max keeps a zero display size from
    // dividing.
    const glm::vec2 k(float(target.x) / std::max(1.f, data->DisplaySize.x),
                      float(target.y) / std::max(1.f, data->DisplaySize.y));
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        // Indices in an ImGui list count from that list's own vertices. With 100 vertices already
        // in the frame, index 3 becomes 103 when the command's VtxOffset is 0.
        const uint32_t base = uint32_t(frame.overlayVertices.size());
        for (const ImDrawVert& v : list->VtxBuffer)
            frame.overlayVertices.push_back({{v.pos.x * k.x, v.pos.y * k.y}, {v.uv.x, v.uv.y}, Unpack(v.col)});
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            OverlayDraw d;
            d.firstIndex = uint32_t(frame.overlayIndices.size());
            d.indexCount = cmd.ElemCount;
            d.sprite = SpriteHandle(uint32_t(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
            // ImGui clips by two corners, the overlay by corner and size: (10, 20, 110, 70) at a k
            // of 0.5 becomes (5, 10, 50, 25).
            d.clip = {cmd.ClipRect.x * k.x, cmd.ClipRect.y * k.y, (cmd.ClipRect.z - cmd.ClipRect.x) * k.x,
                      (cmd.ClipRect.w - cmd.ClipRect.y) * k.y};
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                frame.overlayIndices.push_back(base + cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)]);
            frame.overlayDraws.push_back(d);
        }
    }
}

} // namespace engine
