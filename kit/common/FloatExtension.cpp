/*
 * Finds the extremes of a span, answering an empty one first because its end iterator must not be
 * dereferenced.
 */
#include "kit/common/FloatExtension.h"

#include <algorithm>

namespace Trellan {

float FloatExtension::Max(float, std::span<const float> values) {
    return values.empty() ? 0.f : *std::max_element(values.begin(), values.end());
}

float FloatExtension::Min(float, std::span<const float> values) {
    return values.empty() ? 0.f : *std::min_element(values.begin(), values.end());
}

} // namespace Trellan
