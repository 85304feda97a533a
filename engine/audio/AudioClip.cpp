/*
 * Turns raw samples into a clip whose data is a whole number of frames in a usable format. Bad
 * formats give an empty clip, not a failure.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(samples)) {
    if (channels_ < 1 || frequency_ < 1) {
        Log::Error("AudioClip '", name_, "': bad format (", channels_, " channels, ", frequency_,
                   " Hz); the clip is empty");
        // At least one channel is needed, as the divisions below use this count.
        channels_ = 1;
        frequency_ = std::max(frequency_, 1);
        data_.clear();
    }
    // A trailing partial frame cannot be played; drop it so every frame is whole.
    data_.resize(data_.size() - data_.size() % size_t(channels_));
    // Seven stereo samples are cut to six, giving 3 frames.
    frames_ = int64_t(data_.size() / size_t(channels_));
}

ClipPtr AudioClip::FromInt16(std::string name, int channels, int frequency, std::span<const int16_t> samples) {
    std::vector<float> f(samples.size());
    // Maps -32768 to exactly -1 and 32767 to just under 1.
    for (size_t i = 0; i < samples.size(); ++i) f[i] = float(samples[i]) / 32768.f;
    return std::make_shared<const AudioClip>(std::move(name), channels, frequency, std::move(f));
}

} // namespace engine
