/*
 * Turns a bullet's power into what is seen: one model out of a prebuilt list and a trimmed number
 * on a label. BuildModels makes the list once with everything inactive, and ShowModel then swaps
 * models, so a power change instantiates nothing. The setters store the power first, then refresh
 * model and label from it.
 */
#include "game/player/gun/Bullet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/scene/Renderers.h"
#include "engine/tween/Tween.h"

namespace Game {

int BulletModelIndex(float power) {
    // The negated test also catches NaN, for which power < 1 would be false.
    if (!(power >= 1)) return 0;
    // Reduced as a double before the cast, because a huge power would not fit an int. Power 12.7
    // gives 11, then index 1.
    double whole = std::trunc(double(power) - 1.0);
    return int(std::fmod(whole, 10.0));
}

void FormatPower(float power, char* out, size_t size) {
    if (size == 0) return;
    std::snprintf(out, size, "%.4f", double(power));
    char* dot = std::strchr(out, '.');
    if (!dot) return;
    char* end = out + std::strlen(out) - 1;
    while (end > dot && *end == '0') *end-- = '\0';
    // "3.0000" has been cut to "3." by now, so the dot goes too; "2.5000" stopped at "2.5".
    if (end == dot) *end = '\0';
    // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0".
    if (std::strcmp(out, "-0") == 0) std::snprintf(out, size, "0");
}

void Bullet::Awake() { BuildModels(); }

void Bullet::BuildModels() {
    if (_modelsBuilt) return;
    _modelsBuilt = true;
    _bulletList.clear();
    _activeBullet.Reset();
    if (!bulletSettings) return;
    auto& rt = runtime();
    const auto& entries = bulletSettings->bullets;
    for (size_t j = 1; j < entries.size(); ++j) {
        // Stops at the first gap instead of skipping it, so list index j - 1 keeps matching entry
        // j and its parent.
        if (!entries[j].bullet || j - 1 >= _bulletParents.size()) break;
        engine::GameObject* model = rt.Instantiate(*entries[j].bullet, _bulletParents[j - 1]);
        if (!model) break;
        model->SetActive(false);
        _bulletList.emplace_back(model);
    }
}

void Bullet::Start() {
    if (TMPLookCamera) {
        _camera = runtime().activeScene()
                      ? runtime().activeScene()->FindObjectOfType<engine::SceneCamera>()
                      : nullptr;
        if (_powerTMP) _powerTMP->transform().SetLocalPosition(_initPos);
    }
    SetTMP();
    ActivateBullet();
}

void Bullet::OnEnable() {
    engine::Tweens::Scale(transform(), _initScale, 0.15f).SetEase(engine::Ease::InOutCubic);
}

void Bullet::Update() {
    if (TMPLookCamera && _camera && _powerTMP) _powerTMP->transform().SetRotation(_camera->transform().rotation());
}

int Bullet::activeModelIndex() const {
    engine::GameObject* shown = _activeBullet.Get();
    if (!shown) return -1;
    for (size_t i = 0; i < _bulletList.size(); ++i)
        if (_bulletList[i].Get() == shown) return int(i);
    return -1;
}

void Bullet::ShowModel(int index) {
    engine::GameObject* next = (index >= 0 && index < int(_bulletList.size())) ? _bulletList[size_t(index)].Get() : nullptr;
    engine::GameObject* shown = _activeBullet.Get();
    if (next == shown) return;
    if (shown) shown->SetActive(false);
    _activeBullet.Reset(next);
    if (next) next->SetActive(true);
}

void Bullet::ActivateBullet() {
    int index = BulletModelIndex(_powerValue);
    // A bullet with fewer models than levels shows its last one rather than nothing.
    if (index >= int(_bulletList.size())) index = int(_bulletList.size()) - 1;
    // With an empty list the index is -1 here, which shows nothing.
    ShowModel(index);
}

void Bullet::SetPower(float val) {
    // ResetValues leaves the object inactive, so a reused bullet has to be switched on again.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    _powerValue = val;
    ActivateBullet();
    SetTMP();
}

void Bullet::AddPower(float val) {
    _powerValue += val;
    ActivateBullet();
    SetTMP();
}

void Bullet::SetTMP() {
    if (!_powerTMP) return;
    char buf[32];
    FormatPower(_powerValue, buf, sizeof buf);
    if (_powerTMP->text() != buf) _powerTMP->SetText(buf);
}

void Bullet::ResetValues() {
    _powerValue = 0;
    SetTMP();
    gameObject().SetActive(false);
    ShowModel(-1);
}

} // namespace Game
