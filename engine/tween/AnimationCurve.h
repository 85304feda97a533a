#pragma once
// A curve sampled from keyframes, used as a custom ease and for tuning values.
// Between two keys the curve is a straight line or a cubic Hermite spline through the
// keys' values with the left key's out-tangent and the right key's in-tangent (value
// per unit of time). Outside the keys it holds the first or last value.
#include <initializer_list>
#include <vector>

namespace engine {

enum class CurveInterpolation { Hermite, Linear };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    // How the segment that starts at this key is drawn.
    CurveInterpolation interpolation = CurveInterpolation::Hermite;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: a smooth step.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Keeps keys ordered by time; a key at an existing time replaces it. Returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }
    void RemoveKey(int index);
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return int(keys_.size()); }
    // Tangents that pass smoothly through each key (the slope between its neighbours).
    void SmoothTangents();

    float Evaluate(float time) const;
    float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
