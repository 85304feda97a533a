#pragma once
// What the pass binds: project-wide its ladder, the device clock (unless bound
// already) and the pass manager (after the skip-its it grants); in the game scene the key listener and the
// timed-boost processor.
#include "engine/di/Container.h"

namespace Game {

void BindPassProjectServices(engine::di::Container& c);
void BindPassSceneServices(engine::di::Container& c);

} // namespace Game
