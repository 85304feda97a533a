#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

namespace tween_test {

// A runtime stepped in quarter seconds (exact in binary, so times add up exactly).
class TweenFixture : public ::testing::Test {
protected:
    void Run(float seconds, float step = 0.25f) { rt.RunFrames(int(std::lround(seconds / step)), step); }
    // A float tweened linearly through a getter and a setter.
    engine::TweenHandle Value(float& v, float to, float duration) {
        return engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, to, duration)
            .SetEase(engine::Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { events.push_back(what); };
    }

    engine::Runtime rt;
    std::vector<std::string> events;
};

} // namespace tween_test
