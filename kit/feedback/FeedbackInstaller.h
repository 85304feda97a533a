#pragma once
// Bindings of sound and touch, called from the installers.
#include "engine/di/Container.h"

namespace Trellan {

// Project: the haptics bridge to the device (kept across scene loads).
void BindHapticsBridge(engine::di::Container& c);
// Game scene, before the UI: the named-sound and haptic services.
void BindFeedbackServices(engine::di::Container& c);
// Game scene: the clip table and the typed-sound manager.
void BindAudio(engine::di::Container& c);

} // namespace Trellan
