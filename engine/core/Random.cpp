#include "engine/core/Random.h"

namespace engine {
namespace {
std::mt19937 g_engine{20261226u};
}
void Random::Seed(uint32_t seed) { g_engine.seed(seed); }
std::mt19937& Random::Engine() { return g_engine; }
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(g_engine);
}
float Random::Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(g_engine);
}
float Random::Value() { return std::uniform_real_distribution<float>(0.f, 1.f)(g_engine); }
} // namespace engine
