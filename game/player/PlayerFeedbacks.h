#pragma once
// Visual feedback on the player: particles and a spin of the guns when a gate adds
// to a stat, particles when one takes away, the floating value text, and a pulse
// when the magazine's capacity changes.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/di/Inject.h"
#include "engine/di/SignalBus.h"
#include "engine/di/Subscriptions.h"
#include "engine/tween/Tween.h"
#include "kit/shell/Signals.h"

namespace engine {
class ParticleBurst;
}

namespace Game {

// The floating year/value label over the gun; shows a signed value and a word.
class IValueText {
public:
    virtual ~IValueText() = default;
    virtual void Activate(float val, const std::string& secondaryText) = 0;
};

// The guns the feedback spins: the hands' active guns, or the golden ones while the
// gold gun is on. Until the hands can tell, the player's barrels stand in.
class IFeedbackGuns {
public:
    virtual ~IFeedbackGuns() = default;
    virtual bool GoldActive() const = 0;
    // Up to three transforms; null entries are skipped.
    virtual std::array<engine::Transform*, 3> ActiveGuns() const = 0;
    virtual std::array<engine::Transform*, 3> GoldenGuns() const = 0;
};

class PlayerFeedbacks : public engine::Component {
public:
    void Construct(engine::di::SignalBus& signalBus);
    void OnDestroy() override;

    // Scene values.
    engine::ParticleBurst* _particleScatter = nullptr;
    engine::ParticleBurst* _particlePositive = nullptr;
    engine::ParticleBurst* _particleNegative = nullptr;
    engine::Transform* _transformPunch = nullptr;
    IFeedbackGuns* _guns = nullptr;
    IValueText* _gunEvolveTextVisualisation = nullptr;

    float _durationRotation = 0.4f;
    engine::Ease _easeRotation = engine::Ease::Linear;
    float _scalePunch = 0.4f;
    float _durationPunch = 0.5f;
    float _delayPunch = 0.6f;
    engine::Ease _easePunchStart = engine::Ease::InBack;
    engine::Ease _easePunchEnd = engine::Ease::OutBack;

    static constexpr int kBurst = 24;

private:
    void OnGateValue(const Trellan::GateValueTransferSignal& s);
    void OnCapacityChanged();
    void Spin(engine::Transform* gun);

    engine::di::SignalBus* _signalBus = nullptr;
    engine::di::Subscriptions _subs;
    engine::Sequence _seqPunch;
};

} // namespace Game
