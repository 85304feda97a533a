/*
 * Connects debug signals and debug actions to the live game: colour signals are written into
 * materials, and the manager listeners forward calls to the managers they were given. The manager
 * pointers are checked before use, so a call without a manager changes nothing in the game. The
 * experience listener keeps a copy of the manager's value and reads it again after each change it
 * makes.
 */
#include "kit/devtools/DebugListeners.h"

#include "engine/input/Input.h"
#include "engine/scene/Renderers.h"
#include "kit/evolve/EvolveManager.h"
#include "kit/shell/CurrencyManager.h"
#include "kit/shell/GameManager.h"

namespace Trellan {

namespace {
void Recolour(const engine::Ref<engine::MeshRenderer>& renderer, engine::Color color) {
    engine::MeshRenderer* r = renderer.Get();
    // The colour goes into the shared material itself, not a copy, so other renderers using that
    // material change with this one.
    if (r && r->sharedMaterial()) r->sharedMaterial()->SetColor(color);
}
} // namespace

void SRConveyorListener::OnSignal(const SRChangeConveyorSignal& signal) {
    // Slot 0 is the side and slot 1 the floor; swapping them would swap the two colours.
    Recolour(_mainRenderer[0], signal.SideColor);
    Recolour(_mainRenderer[1], signal.FloorColor);
    if (_floorMaterial) _floorMaterial->SetColor(signal.FloorColor);
    if (_sideMaterial) _sideMaterial->SetColor(signal.SideColor);
}

void SRRoadListener::OnSignal(const SRChangeRoadSignal& signal) {
    Recolour(_mainRenderer, signal.color);
    Recolour(_sideRenderer1, signal.color);
    Recolour(_sideRenderer2, signal.color);
}

void SRSkyboxListener::OnSignal(const SRChangeSkyboxSignal& signal) {
    if (_setSkyColor) _setSkyColor(signal.color);
}

void GameManagerListener::Construct(engine::di::SignalBus& signalBus, GameManager& gameManager, LevelManager&) {
    _signalBus = &signalBus;
    _gameManager = &gameManager;
}

void GameManagerListener::Update() {
    if (_gameManager) _gameState = _gameManager->GetState();
}

void GameManagerListener::CheckInput() {
    const engine::Input& input = runtime().Service<engine::Input>();
    // Ctrl has to be held while X or C goes down. GetKeyDown answers for the press alone, so
    // holding the keys does not end the game again each frame.
    if (input.GetKey(engine::KeyCode::LeftCtrl) && input.GetKeyDown(engine::KeyCode::X)) GameCompleted();
    if (input.GetKey(engine::KeyCode::LeftCtrl) && input.GetKeyDown(engine::KeyCode::C)) GameFailed();
}

void GameManagerListener::GameCompleted() {
    if (_gameManager) _gameManager->GameCompleted(0);
}

void GameManagerListener::GameFailed() {
    if (_gameManager) _gameManager->GameFailed(0);
}

void EvolveManagerListener::Construct(EvolveManager& evolveManager, EvolveData& evolveData) {
    _evolveManager = &evolveManager;
    _evolveData = &evolveData;
    // Counted once here, so values added to the data later do not show in it.
    _evolveValues = evolveData.EvolveValues.size();
    UpdateCurrentExp();
}

void EvolveManagerListener::OnEnable() {
    // The empty check keeps a second enable from subscribing twice. The null holder means the link
    // does not watch the manager, which therefore has to outlive this listener's links. If
    // Construct runs after enabling, the link is made at the next enable.
    if (_evolveManager && _eventLinks.empty())
        _eventLinks.Add(nullptr, _evolveManager->OnEvolvedMax,
                        [this](const EvolveValue& v, bool isSave) { OnEvolvedMax(v, isSave); });
}

// Clearing also empties the set, which is what lets the next OnEnable subscribe again.
void EvolveManagerListener::OnDisable() { _eventLinks.Clear(); }

void EvolveManagerListener::UpdateCurrentExp() {
    if (_evolveManager) _currentExp = _evolveManager->CurrentExp();
}

void EvolveManagerListener::OnEvolvedMax(const EvolveValue&, bool) { UpdateCurrentExp(); }

void EvolveManagerListener::AddExpPoint(float expPoint, bool isSave) {
    if (_evolveManager) _evolveManager->AddExpPoint(expPoint, isSave);
    // Read back from the manager, not added up here, so the copy shows what the manager made of
    // the points.
    UpdateCurrentExp();
}

void EvolveManagerListener::RemoveExpPoint(float expPoint, bool isSave) {
    if (_evolveManager) _evolveManager->RemoveExpPoint(expPoint, isSave);
    UpdateCurrentExp();
}

void EvolveManagerListener::AddUpgradeExpPoint() {
    if (_evolveManager) _evolveManager->AddUpgradeExpPoint();
    UpdateCurrentExp();
}

void MoneyManagerListener::AddMoney(float value) {
    if (_currencyManager) _currencyManager->Add(CurrencyType::Money, value);
}

void MoneyManagerListener::RemoveMoney(float value) {
    if (_currencyManager) _currencyManager->Remove(CurrencyType::Money, value);
}

} // namespace Trellan
