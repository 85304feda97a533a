/*
 * Takes a bullet from its release to its pickup. Activate writes the power on the label and turns
 * the collider on, so SetPower has to run first for the label to be right. A touch by the player
 * then reaches Collect, which asks the gear for a free slot. With a slot the bullet flies into it
 * by tween; without one it bursts and goes away.
 */
#include "game/world/collectables/CollectableRuloBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Renderers.h"
#include "game/GlobalVariables.h"
#include "game/player/gun/GearController.h"

namespace Game {

const BulletMaterials* MaterialsForPower(const std::vector<BulletMaterials>& list, int power) {
    if (list.empty()) return nullptr;
    const int n = int(list.size());
    // The second "+ n" is there because % keeps the sign in C++. With 5 looks, power 7 gives entry
    // 1 and power 0 gives (-1 + 5) % 5 = 4.
    return &list[size_t(((power - 1) % n + n) % n)];
}

void CollectableRuloBullet::SetPower(int val, const BulletMaterials& m) {
    _power = float(val);
    if (_renderer && m.Material1) _renderer->SetSharedMaterial(m.Material1);
}

void CollectableRuloBullet::Activate() {
    if (_bulletTMP) {
        char text[32];
        FormatCount(_power, text, sizeof text);
        _bulletTMP->SetText(text);
    }
    _active = true;
    if (_boxCollider) _boxCollider->SetEnabled(true);
}

void CollectableRuloBullet::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag(Game::GlobalVariables::TagPlayer)) return;
    // Collect sets _isCollected first, so further touches during the flight do nothing.
    if (!_active || _isCollected) return;
    Collect();
}

void CollectableRuloBullet::Collect() {
    using engine::Tweens;
    _isCollected = true;
    if (_trailRenderer) _trailRenderer->emitting = true;
    GearController* gear = links.Gear();
    CapacityGearPoint* slot = gear ? gear->GetCapacityGearPlace(_power) : nullptr;
    if (!slot) {
        if (_poofParticle) {
            // Moved to the level root first, so the burst does not go away with the bullet.
            _poofParticle->transform().SetParent(links.LevelRoot(*this), true);
            _poofParticle->Emit(16);
        }
        DestroyScale(gameObject(), 0.25f);
        return;
    }
    links.PlayRandom(Trellan::AudioClipType::BulletAdded);
    if (slot->bullet) slot->bullet->gameObject().SetActive(true);
    slot->SetBullet(_power);

    engine::Transform& self = transform();
    self.SetParent(gear->JumpPoint2 ? gear->JumpPoint2 : &gear->transform(), true);
    engine::Transform* slotTransform = &slot->transform();
    // Held as a Ref because the slot may be gone when the first jump lands 0.2 s later.
    engine::Ref<engine::Transform> slotRef(slotTransform);
    _bulletCollectTween = Tweens::NewSequence();
    _bulletCollectTween.Append(Tweens::LocalJump(self, engine::Vector3(0), 1, 1, 0.2f).OnComplete([this, slotRef] {
        if (engine::Transform* s = slotRef.Get()) transform().SetParent(s, true);
    }));
    // The scale and turn are joined to this second jump, so the flight lasts 0.4 s in all.
    _bulletCollectTween.Append(Tweens::LocalJump(self, engine::Vector3(0), -1, 1, 0.2f));
    _bulletCollectTween.Join(Tweens::Scale(self, 0.75f, 0.2f).SetEase(engine::Ease::InOutCubic));
    _bulletCollectTween.Join(Tweens::LocalRotate(self, {0, -90, 0}, 0.2f).SetEase(engine::Ease::InOutCubic));
    _bulletCollectTween.AppendCallback([this] { DestroyScale(gameObject(), 0.15f); });
}

} // namespace Game
