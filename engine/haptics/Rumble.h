#pragma once
// The device's vibrator through SDL's haptic API (SDL drives a phone's vibrator and
// a game pad's rumble alike). A pattern is a few pulses, each after its own delay;
// they start on the main thread at the end of the frame their time comes, in real
// time. Without a device (headless, tests, a desktop with none) nothing is queued.
#include <array>
#include <span>

#include "engine/core/Runtime.h"

struct _SDL_Haptic;

namespace engine {

struct RumblePulse {
    float delay = 0;      // seconds after the pattern starts
    float seconds = 0.02f;
    float strength = 0.5f; // 0..1
};

class Rumble : public RuntimeService {
public:
    static constexpr int kMaxPulses = 8;

    explicit Rumble(Runtime& rt);
    ~Rumble() override;

    // The first haptic device that can rumble. False, with one line, when none.
    bool OpenDevice();
    void CloseDevice();
    bool deviceOpen() const { return device_ != nullptr; }

    // Replaces what is still queued; pulses past kMaxPulses are dropped.
    void Play(std::span<const RumblePulse> pattern);
    int queued() const { return count_; }

private:
    void Tick();
    void Start(const RumblePulse& p);

    Runtime& rt_;
    int hook_ = 0;
    _SDL_Haptic* device_ = nullptr;
    bool ownsSdlHaptic_ = false;
    struct Pending {
        double at = 0; // real time since start-up
        RumblePulse pulse;
    };
    std::array<Pending, kMaxPulses> queue_{};
    int count_ = 0;
};

} // namespace engine
