// The screen UI of the composed game at the start panel, per frame: the layout pass
// a headless frame runs (`Layouts`), and the layouts with the UI's draw list built as a
// window would (`Frame`). Three cases: nothing changes (still), a price label that
// ticks and slides every frame outside any layout (label), and a card of the upgrade
// row resized every frame, so the row is laid out again each time (row).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/ComposedGame.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Graphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "game/meta/Upgrades.h"

namespace {

struct StartPanel : benchutil::ComposedGame {
    engine::ui::UISystem* ui = nullptr;
    engine::ui::Text* label = nullptr;
    engine::ui::RectTransform* card = nullptr;
    StartPanel() {
        rt->RunFrames(20, 1.f / 60);
        ui = &rt->Service<engine::ui::UISystem>();
        if (auto* row = rt->activeScene()->FindObjectOfType<Game::UpgradeCanvasMain>())
            for (Game::UpgradeButton* b : row->UpgradeButtons())
                if (b->gameObject().activeSelf()) {
                    label = b->_priceText;
                    card = b->gameObject().GetComponent<engine::ui::RectTransform>();
                    break;
                }
    }
    // What changes on frame i of the case.
    void Change(int which, int i) {
        if (which == 1) {
            label->SetText(std::to_string(100 + i % 50));
            label->rectTransform()->SetAnchoredPosition(0, 10 * std::sin(float(i) * 0.1f));
        } else if (which == 2) {
            card->SetSizeDelta(1, 300 + float(i % 20));
        }
    }
};

void RunCanvas(benchmark::State& state, bool draw) {
    StartPanel game;
    const int which = int(state.range(0));
    if (!game.label || !game.card) return state.SkipWithError("no upgrade card on the start panel");
    game.ui->SetAssets(&game.rt->Service<engine::Graphics>().assets());
    engine::RenderFrame frame;
    int i = 0;
    for (auto _ : state) {
        game.Change(which, i++);
        if (draw) {
            frame.Clear();
            game.ui->Render(frame);
        } else {
            game.ui->RebuildLayouts();
        }
    }
    state.counters["ui_items"] = double(frame.ui.size());
}

void BM_Canvas_Layouts(benchmark::State& state) { RunCanvas(state, false); }
void BM_Canvas_Frame(benchmark::State& state) { RunCanvas(state, true); }
BENCHMARK(BM_Canvas_Layouts)->ArgName("still0_label1_row2")->DenseRange(0, 2);
BENCHMARK(BM_Canvas_Frame)->ArgName("still0_label1_row2")->DenseRange(0, 2);

} // namespace
