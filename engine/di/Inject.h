#pragma once
// Construct injection for callers that only need engine::di::Inject(obj, container):
// calls obj.Construct(...) with each parameter resolved from the container, or does
// nothing when the type has no Construct.
#include "engine/di/Container.h"
