#pragma once
// A decoded sound: interleaved PCM frames at a sample rate. Clips are immutable once
// made and shared (the mixer thread holds them while they play), so they travel as
// ClipPtr.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Float samples in [-1, 1], interleaved by channel.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    // 16-bit samples, interleaved by channel; stored as float.
    static std::shared_ptr<const AudioClip> FromInt16(std::string name, int channels, int frequency,
                                                      std::span<const int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames, i.e. samples per channel.
    int64_t samples() const { return frames_; }
    float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
    const std::vector<float>& data() const { return data_; }
    // Sample of one channel at a frame; channels past the clip's read its last.
    float At(int64_t frame, int channel) const {
        if (channel >= channels_) channel = channels_ - 1;
        return data_[size_t(frame * channels_ + channel)];
    }

private:
    std::string name_;
    int channels_;
    int frequency_;
    int64_t frames_;
    std::vector<float> data_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
