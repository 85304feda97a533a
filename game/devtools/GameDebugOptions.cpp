/*
 * Turns values typed on the debug panel into game actions. Describe hands the panel the fields and
 * a button for each action; a press runs a member function, which first asks Ready and then acts
 * through a signal on the bus, a call on a service or scene object held by _deps, or the runtime's
 * clock. Dependencies are looked up in _deps at each press, not when the options are described, so
 * the panel can be filled before a game scene exists.
 */
#include "game/devtools/GameDebugOptions.h"

#include <memory>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/di/SignalBus.h"
#include "game/devtools/SRDependencyManager.h"
#include "game/player/CameraManager.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/SaveManager.h"
#include "kit/shell/Signals.h"
#include "kit/ui/Application.h"

namespace Game {

using engine::DebugOption;
using Trellan::CurrencyType;

// The buttons hold this object's address, so it must outlive the container returned here. Options
// are added in the numeric order of their categories; sorting the titles as text would put "10 -
// Data" ahead of "2 - Money".
engine::DebugOptionContainer GameDebugOptions::Describe() {
    engine::DebugOptionContainer c{"GameDebugOptions", {}};
    auto& o = c.options;
    // Binds a member function to this object, so that the panel can call it without knowing the
    // class. The lambda copies fn, since the parameter is gone by the time the button is pressed.
    auto button = [this](const char* category, const char* label, const char* name, void (GameDebugOptions::*fn)()) {
        return DebugOption::Button(category, label, [this, fn] { (this->*fn)(); }).Named(name);
    };
    o.push_back(DebugOption::Int("1 - Level", "Level", Level, 1, 70).Named("Level"));
    o.push_back(button("1 - Level", "Load", "LoadLevel", &GameDebugOptions::LoadLevel));
    o.push_back(DebugOption::Int("2 - Money", "Money", Money, 0, 999999999).Named("Money"));
    o.push_back(button("2 - Money", "Add", "AddMoney", &GameDebugOptions::AddMoney));
    o.push_back(button("2 - Money", "Remove", "RemoveMoney", &GameDebugOptions::RemoveMoney));
    o.push_back(DebugOption::Float("3 - Game Speed", "TimeScale", TimeScale, 0, 2).Named("TimeScale"));
    o.push_back(button("3 - Game Speed", "Change", "ChangeTimeScale", &GameDebugOptions::ChangeTimeScale));
    o.push_back(button("3 - Game Speed", "Stop", "StopTimeScale", &GameDebugOptions::StopTimeScale));
    o.push_back(button("3 - Game Speed", "Reset", "ResetTimeScale", &GameDebugOptions::ResetTimeScale));
    o.push_back(DebugOption::Float("4 - Player Speed", "PlayerSpeed", PlayerSpeed, 0, 8).Named("PlayerSpeed"));
    o.push_back(button("4 - Player Speed", "Change", "ChangePlayerSpeed", &GameDebugOptions::ChangePlayerSpeed));
    o.push_back(button("4 - Player Speed", "Reset", "ChangePlayerSpeedReset", &GameDebugOptions::ChangePlayerSpeedReset));
    o.push_back(DebugOption::Float("5 - Camera Position", "X", CameraPositionOffsetX).Named("CameraPositionOffsetX"));
    o.push_back(DebugOption::Float("5 - Camera Position", "Y", CameraPositionOffsetY).Named("CameraPositionOffsetY"));
    o.push_back(DebugOption::Float("5 - Camera Position", "Z", CameraPositionOffsetZ).Named("CameraPositionOffsetZ"));
    o.push_back(button("5 - Camera Position", "Change", "ChangeCameraPositionOffset",
                       &GameDebugOptions::ChangeCameraPositionOffset));
    o.push_back(DebugOption::Float("6 - Camera Rotation", "X", CameraRotationOffsetX).Named("CameraRotationOffsetX"));
    o.push_back(DebugOption::Float("6 - Camera Rotation", "Y", CameraRotationOffsetY).Named("CameraRotationOffsetY"));
    o.push_back(DebugOption::Float("6 - Camera Rotation", "Z", CameraRotationOffsetZ).Named("CameraRotationOffsetZ"));
    o.push_back(button("6 - Camera Rotation", "Change", "ChangeCameraRotationOffset",
                       &GameDebugOptions::ChangeCameraRotationOffset));
    // Levels are shown counting from 1; SetEvolveLevel subtracts one before passing the value on.
    o.push_back(DebugOption::Int("7 - Evolve", "EvolveLevel", EvolveLevel, 1, 8).Named("EvolveLevel"));
    o.push_back(DebugOption::Float("7 - Evolve", "EvolveExp", EvolveExp).Named("EvolveExp"));
    o.push_back(button("7 - Evolve", "Set Evolve Level", "SetEvolveLevel", &GameDebugOptions::SetEvolveLevel));
    o.push_back(button("7 - Evolve", "Set Evolve Exp", "SetEvolveExp", &GameDebugOptions::SetEvolveExp));
    o.push_back(button("8 - UI", "Toggle UI", "ToggleUI", &GameDebugOptions::ToggleUI));
    // Takes the field by reference so that the option is built from the field itself, not from a
    // copy. The name has to be distinct, because labels repeat within this category: "Road R"
    // labels both RoadColorR and ConveyorFloorColorR.
    auto channel = [&](const char* label, const char* name, int& value) {
        o.push_back(DebugOption::Int("9 - Colors", label, value, 0, 255).Named(name));
    };
    channel("Road R", "RoadColorR", RoadColorR);
    channel("Road G", "RoadColorG", RoadColorG);
    channel("Road B", "RoadColorB", RoadColorB);
    o.push_back(button("9 - Colors", "Set Road Color", "SetRoadColor", &GameDebugOptions::SetRoadColor));
    channel("Sky R", "SkyColorR", SkyColorR);
    channel("Sky G", "SkyColorG", SkyColorG);
    channel("Sky B", "SkyColorB", SkyColorB);
    o.push_back(button("9 - Colors", "Set Sky Color", "SetSkyColor", &GameDebugOptions::SetSkyColor));
    // The conveyor floor's channels carry the road's labels on the panel.
    channel("Road R", "ConveyorFloorColorR", ConveyorFloorColorR);
    channel("Road G", "ConveyorFloorColorG", ConveyorFloorColorG);
    channel("Road B", "ConveyorFloorColorB", ConveyorFloorColorB);
    channel("ConveyorSideColorR", "ConveyorSideColorR", ConveyorSideColorR);
    channel("ConveyorSideColorG", "ConveyorSideColorG", ConveyorSideColorG);
    channel("ConveyorSideColorB", "ConveyorSideColorB", ConveyorSideColorB);
    o.push_back(button("9 - Colors", "Set Conveyor Color", "SetConveyorColor", &GameDebugOptions::SetConveyorColor));
    o.push_back(button("10 - Data", "Clear All", "ClearAllData", &GameDebugOptions::ClearAllData));
    return c;
}

// The conversion to float comes before the division; in ints, every channel below 255 would become
// 0. For example 51 gives 0.2 and 255 gives 1. Values are not clamped here, so the 0 to 255 range
// rests on the limits given in Describe.
engine::Color GameDebugOptions::ChannelColor(int r, int g, int b) {
    return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1.f};
}

// Every button calls this before it touches a dependency. Those that fire a signal dereference the
// bus with no check of their own, so composed() has to imply that the bus is set.
bool GameDebugOptions::Ready(std::string_view option) const {
    if (_deps.composed()) return true;
    engine::Log::Warning("debug option ", option, ": the game scene is not composed yet; nothing done");
    return false;
}

void GameDebugOptions::ShowToast(std::string_view text) const {
    // The toast is a scene object held by a Ref, so it is resolved for each message; without one
    // the text is dropped and the action still counts.
    if (Trellan::Toast* toast = _deps.Toast.Get()) toast->Show(text, kToastBackground);
}

void GameDebugOptions::LoadLevel() {
    if (!Ready("LoadLevel")) return;
    // The level goes out as typed, counting from 1, unlike the evolve level.
    _deps.SignalBus->Fire(Trellan::SROptionsLoadLevelSignal{Level});
    ShowToast("Level loaded.");
}

void GameDebugOptions::AddMoney() {
    // Without a wallet the press ends here, with neither a toast nor a log line; Ready logs only
    // when the scene is not composed.
    if (!Ready("AddMoney") || !_deps.CurrencyManager) return;
    _deps.CurrencyManager->Add(CurrencyType::Money, float(Money));
    ShowToast("Money added.");
}

void GameDebugOptions::RemoveMoney() {
    if (!Ready("RemoveMoney") || !_deps.CurrencyManager) return;
    _deps.CurrencyManager->Remove(CurrencyType::Money, float(Money));
    ShowToast("Money removed.");
}

void GameDebugOptions::ChangeTimeScale() {
    if (!Ready("ChangeTimeScale")) return;
    // TimeScale starts at 0, so pressing Change before typing a value freezes the game just as
    // Stop does.
    _runtime.time().SetTimeScale(TimeScale);
    ShowToast("Game speed changed.");
}

void GameDebugOptions::StopTimeScale() {
    if (!Ready("StopTimeScale")) return;
    // Stop and Reset leave the TimeScale field alone, so a later Change applies the typed value
    // again.
    _runtime.time().SetTimeScale(0);
    ShowToast("Game speed changed.");
}

void GameDebugOptions::ResetTimeScale() {
    if (!Ready("ResetTimeScale")) return;
    _runtime.time().SetTimeScale(1);
    ShowToast("Game speed changed.");
}

// Nothing in the game hears the player-speed signals, so the toast says the speed
// stayed as it was instead of claiming a change.
void GameDebugOptions::ChangePlayerSpeed() {
    if (!Ready("ChangePlayerSpeed")) return;
    _deps.SignalBus->Fire(Trellan::OnSROptionsPlayerSpeedChanged{PlayerSpeed});
    ShowToast("Player speed not changed: nothing in the game reads it.");
}

void GameDebugOptions::ChangePlayerSpeedReset() {
    if (!Ready("ChangePlayerSpeedReset")) return;
    // The signal carries no speed, and the PlayerSpeed field keeps what was typed.
    _deps.SignalBus->Fire(Trellan::OnSROptionsPlayerSpeedDefaultChanged{});
    ShowToast("Player speed not changed: nothing in the game reads it.");
}

void GameDebugOptions::ChangeCameraPositionOffset() {
    if (!Ready("ChangeCameraPositionOffset")) return;
    // All three axes are sent together, so typing only X still applies the current Y and Z, which
    // start at 7.51 and -8.61.
    if (CameraManager* cameras = _deps.CameraManager.Get())
        cameras->SetCameraPosition(CameraPositionOffsetX, CameraPositionOffsetY, CameraPositionOffsetZ);
    ShowToast("Camera position changed.");
}

void GameDebugOptions::ChangeCameraRotationOffset() {
    if (!Ready("ChangeCameraRotationOffset")) return;
    // As with the position, the whole triple is sent; it starts at (29, 0, 0).
    if (CameraManager* cameras = _deps.CameraManager.Get())
        cameras->SetCameraRotation(CameraRotationOffsetX, CameraRotationOffsetY, CameraRotationOffsetZ);
    ShowToast("Camera rotation changed.");
}

void GameDebugOptions::SetEvolveLevel() {
    if (!Ready("SetEvolveLevel")) return;
    // Panel level 1 is sent as 0 and level 8 as 7. The null test comes first, so the bar is called
    // only when there is one; a missing bar and a bar that returns false both end in the same log
    // line.
    if (!_deps.EvolveBar || !_deps.EvolveBar->SetEvolveLevel(EvolveLevel - 1))
        engine::Log::Info("debug option SetEvolveLevel: no evolve bar hears it");
}

void GameDebugOptions::SetEvolveExp() {
    if (!Ready("SetEvolveExp")) return;
    // The typed amount is passed unchanged, and Describe sets no limits on it. The call's result
    // is read as in SetEvolveLevel: false means nobody took it.
    if (!_deps.EvolveBar || !_deps.EvolveBar->RaiseEvolveUpgraded(EvolveExp, false))
        engine::Log::Info("debug option SetEvolveExp: no evolve bar hears it");
}

void GameDebugOptions::ToggleUI() {
    if (!Ready("ToggleUI")) return;
    // No shown or hidden state is kept here; each press fires the same empty signal, and the
    // receiver has to know which way to switch.
    _deps.SignalBus->Fire(Trellan::SRUIToggleSignal{});
}

void GameDebugOptions::SetRoadColor() {
    if (!Ready("SetRoadColor")) return;
    // The channels start at 0, so a press before any typing sends opaque black.
    _deps.SignalBus->Fire(Trellan::SRChangeRoadSignal{ChannelColor(RoadColorR, RoadColorG, RoadColorB)});
}

void GameDebugOptions::SetSkyColor() {
    if (!Ready("SetSkyColor")) return;
    _deps.SignalBus->Fire(Trellan::SRChangeSkyboxSignal{ChannelColor(SkyColorR, SkyColorG, SkyColorB)});
}

void GameDebugOptions::SetConveyorColor() {
    if (!Ready("SetConveyorColor")) return;
    // Floor first, side second: both are plain colours, so swapping them would still compile and
    // paint the wrong parts.
    _deps.SignalBus->Fire(Trellan::SRChangeConveyorSignal{
        ChannelColor(ConveyorFloorColorR, ConveyorFloorColorG, ConveyorFloorColorB),
        ChannelColor(ConveyorSideColorR, ConveyorSideColorG, ConveyorSideColorB)});
}

// The running services keep their values and would write them back on their next
// change, leaving a half-cleared store. So the game freezes, the store is cleared
// now and again just before the app quits, three seconds later, as the developer
// panel's reset does; the next start reads a new store.
void GameDebugOptions::ClearAllData() {
    if (!Ready("ClearAllData") || !_deps.SaveManager) return;
    _deps.SaveManager->DeleteAll();
    _runtime.time().SetTimeScale(0);
    ShowToast("All data has been deleted. Please restart game.");
    // The delay must run on real time, because the clock was just set to 0 and a wait on scaled
    // time would never end. The life token covers the captured this: the destructor marks it dead,
    // and the callback is then not to run.
    engine::Async::Delay(
        engine::LifeRef(_life), kQuitDelay,
        [this] {
            // Tested again because the dependencies can be cleared during the three seconds; the
            // app quits either way.
            if (_deps.SaveManager) _deps.SaveManager->DeleteAll();
            Trellan::Application::Quit();
        },
        engine::TimeKind::Realtime);
}

} // namespace Game
