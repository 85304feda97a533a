/*
 * Registers the sound and haptic services with the container. Data tables and the bridge come from
 * factories, and the managers are bound to be created without waiting for a request. HapticManager
 * takes an IHapticsBridge, so BindHapticsBridge has to be in effect where BindFeedbackServices is
 * used.
 */
#include "kit/feedback/FeedbackInstaller.h"

#include "engine/core/Runtime.h"
#include "kit/feedback/AudioManager.h"
#include "kit/feedback/HapticManager.h"
#include "kit/feedback/SoundManager.h"

namespace Trellan {

void BindHapticsBridge(engine::di::Container& c) {
    c.BindFactory<IHapticsBridge>([](engine::di::Container& k) {
        return std::make_unique<RumbleHapticsBridge>(k.Resolve<engine::Runtime>().Service<engine::Rumble>(),
                                                     HapticPatterns::Load());
    });
}

void BindFeedbackServices(engine::di::Container& c) {
    c.BindFactory<SoundContainerData>(
        [](engine::di::Container&) { return std::make_unique<SoundContainerData>(SoundContainerData::BuiltIn()); });
    c.BindInterfacesAndSelfTo<SoundManager>().NonLazy();
    c.BindInterfacesAndSelfTo<HapticManager>().NonLazy();
}

void BindAudio(engine::di::Container& c) {
    c.BindFactory<AudioClips>([](engine::di::Container&) { return std::make_unique<AudioClips>(AudioClips::Load()); });
    // AudioManager takes the AudioClips table by reference, so both are bound together.
    c.BindInterfacesAndSelfTo<AudioManager>().NonLazy();
}

} // namespace Trellan
