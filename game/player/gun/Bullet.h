#pragma once
// The bullet model shared by the magazine slots, the road's bullet pickups and the
// projectiles: a power, a world label and one model per power level.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

namespace engine {
class WorldText;
class SceneCamera;
} // namespace engine

namespace Game {

enum class TrailVFXVariable : int { PerBulletLevel = 0, PerGunLevel = 1 };

struct BulletData {
    int level = 0;
    std::shared_ptr<const engine::Prefab> bullet;
};

struct TrailData {
    int level = 0;
    std::shared_ptr<const engine::Prefab> trail;
};

struct BulletVFXSettings {
    TrailVFXVariable trailVFXVariable = TrailVFXVariable::PerBulletLevel;
    // Entry k + 1 is the model of power level k + 1; entry 0 is never made by a bullet.
    std::vector<BulletData> bullets;
    std::vector<TrailData> trails;

    // Authoring: every entry's level becomes its index.
    void SetBulletDataLevels() {
        for (size_t i = 0; i < bullets.size(); ++i) bullets[i].level = int(i);
    }
};

// Model index of a power: whole part of (power - 1), mod 10. Powers below 1 (and
// NaN) use model 0, so a zero or negative power never picks a model outside the list.
int BulletModelIndex(float power);
// "1", "2.5": the power without trailing zeros.
void FormatPower(float power, char* out, size_t size);

class Bullet : public engine::Component {
public:
    // Set on the template before the bullet wakes.
    engine::WorldText* _powerTMP = nullptr;
    std::vector<engine::Transform*> _bulletParents;
    std::shared_ptr<const BulletVFXSettings> bulletSettings;
    float _initScale = 1;
    bool TMPLookCamera = false;
    engine::Vector3 _initPos{0};

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    virtual void AddPower(float val);
    virtual void ActivateBullet();
    virtual void SetPower(float val);
    virtual float GetPower() const { return _powerValue; }

    void ResetValues();
    void SetTMP();

    int modelCount() const { return int(_bulletList.size()); }
    // The shown model's index in the model list, -1 when none is shown.
    int activeModelIndex() const;

    // Makes the model list from the settings, once: templates call it so a pooled
    // bullet that has never been active already has its models; otherwise waking does.
    void BuildModels();

protected:
    // Shows model `index` (hiding the previous one); -1 hides.
    void ShowModel(int index);

    std::vector<engine::Ref<engine::GameObject>> _bulletList;
    float _powerValue = 0;
    engine::Ref<engine::GameObject> _activeBullet;
    engine::SceneCamera* _camera = nullptr;
    bool _modelsBuilt = false;
};

} // namespace Game
