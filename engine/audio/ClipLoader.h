#pragma once
// Sound files among the resources, decoded by SDL's WAV reader (PCM of any width,
// float, IMA and MS ADPCM) and stored as float samples at the file's own rate and
// channel count; the mixer resamples as it plays.
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// The clip of a resource name ("audio/GateHit" is audio/GateHit.wav), named after the
// name's last part. Null, with one warning, when the file is missing or is not a
// sound SDL can read. Decoded clips are cached by name until ClearClipCache.
ClipPtr LoadClip(std::string_view resourceName);
// Decodes a whole WAV file held in memory; null (and why, in `error`) when it fails.
ClipPtr DecodeWav(std::string name, const void* bytes, size_t size, std::string* error = nullptr);
void ClearClipCache();

} // namespace engine
