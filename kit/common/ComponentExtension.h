#pragma once
// A delayed action in real time, tied to a component: it runs once after the wait
// whatever the game's time scale, and never if the component's object is
// deactivated or destroyed first.
#include "engine/core/InlineFunction.h"

namespace engine {
class Component;
}

namespace Trellan {

class ComponentExtension {
public:
    static void Delay(const engine::Component* mono, float delay, engine::Callback action);
};

} // namespace Trellan
