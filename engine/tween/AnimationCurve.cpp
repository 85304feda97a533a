/*
 * Keeps keyframes sorted by time, no two at the same time, and samples the curve between them. The
 * constructor and the factories add keys through AddKey, and that order lets Evaluate find a
 * segment by binary search. SmoothTangents works from the current neighbours, so it must run again
 * after keys change.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With equal times the slope is 0 to avoid a division by zero, and AddKey keeps only the
    // second key.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, slope, slope, CurveInterpolation::Linear}, {t1, v1, slope, slope, CurveInterpolation::Linear}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return int(it - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < int(keys_.size())) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        // An end key stands in for its missing neighbour: keys (0,0), (1,2), (3,3) get slopes 2, 1
        // and 0.5.
        const Keyframe& a = keys_[i == 0 ? 0 : i - 1];
        const Keyframe& b = keys_[i + 1 < n ? i + 1 : n - 1];
        float dt = b.time - a.time;
        float slope = dt > 0 ? (b.value - a.value) / dt : 0;
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key after `time`; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // The early returns leave time strictly between two keys, so hi - 1 exists.
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    float h = k1.time - k0.time;
    float s = (time - k0.time) / h;
    if (k0.interpolation == CurveInterpolation::Linear) return k0.value + (k1.value - k0.value) * s;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are per unit of time, hence the factor h. From 0 to 1 with flat tangents, s = 0.25
    // gives 0.15625.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * h * k0.outTangent + h01 * k1.value + h11 * h * k1.inTangent;
}

} // namespace engine
