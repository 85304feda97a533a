/*
 * Turns a pattern of pulses into SDL rumble calls. Play starts the pulses with no delay and queues
 * the others with an absolute time; an end-of-frame hook then starts those whose time has come.
 * ownsSdlHaptic_ records whether this object started SDL's haptic subsystem, so that it shuts down
 * only what it started.
 */
#include "engine/haptics/Rumble.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/HookOrder.h"
#include "engine/core/Log.h"

namespace engine {

Rumble::Rumble(Runtime& rt) : rt_(rt) {
    hook_ = rt_.AddHook(Phase::EndOfFrame, [this] { Tick(); }, hook_order::kRumble);
}

Rumble::~Rumble() {
    rt_.RemoveHook(hook_);
    CloseDevice();
}

bool Rumble::OpenDevice() {
    if (device_) return true;
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Debug("Haptics: none on this device (", SDL_GetError(), ")");
            return false;
        }
        ownsSdlHaptic_ = true;
    }
    for (int i = 0, n = SDL_NumHaptics(); i < n && !device_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) device_ = h;
        else if (h) SDL_HapticClose(h);
    }
    if (!device_) {
        Log::Debug("Haptics: no vibrator on this device");
        if (ownsSdlHaptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        ownsSdlHaptic_ = false;
        return false;
    }
    Log::Info("Haptics: ", SDL_HapticName(SDL_HapticIndex(device_)));
    return true;
}

void Rumble::CloseDevice() {
    count_ = 0;
    if (device_) {
        SDL_HapticRumbleStop(device_);
        SDL_HapticClose(device_);
        device_ = nullptr;
    }
    if (ownsSdlHaptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    ownsSdlHaptic_ = false;
}

void Rumble::Play(std::span<const RumblePulse> pattern) {
    if (!device_) return;
    // Drops the queued pulses only; one already running on the device is not stopped here.
    count_ = 0;
    const double now = rt_.time().realtimeSinceStartup;
    for (const RumblePulse& p : pattern) {
        if (p.delay <= 0) Start(p);
        else if (count_ < kMaxPulses) queue_[size_t(count_++)] = {now + p.delay, p};
    }
}

void Rumble::Start(const RumblePulse& p) {
    const float strength = std::clamp(p.strength, 0.f, 1.f);
    // Rounds to the nearest millisecond: 0.02 s becomes 20.5 and is cut to 20, while 9 s is
    // clamped to 5000 ms.
    const auto ms = Uint32(std::clamp(p.seconds, 0.f, 5.f) * 1000.f + 0.5f);
    if (strength > 0 && ms > 0) SDL_HapticRumblePlay(device_, strength, ms);
}

void Rumble::Tick() {
    if (!count_ || !device_) return;
    const double now = rt_.time().realtimeSinceStartup;
    // Compacts in place: kept never passes i, so no waiting pulse is overwritten before it is
    // read, and their order stays.
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (queue_[size_t(i)].at <= now) Start(queue_[size_t(i)].pulse);
        else queue_[size_t(kept++)] = queue_[size_t(i)];
    }
    count_ = kept;
}

} // namespace engine
