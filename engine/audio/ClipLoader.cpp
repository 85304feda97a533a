/*
 * Turns WAV bytes into shared float clips and caches those loaded by resource name. LoadClip gets
 * the bytes and a key from the resources, looks the key up and, on a miss, has DecodeWav build the
 * clip. Failures return null and are not cached, so a later call tries again.
 */
#include "engine/audio/ClipLoader.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Guards g_clips, and is not held while a file is decoded.
std::mutex g_lock;
std::unordered_map<std::string, ClipPtr> g_clips;

} // namespace

ClipPtr DecodeWav(std::string name, const void* bytes, size_t size, std::string* error) {
    auto fail = [&](const char* why) -> ClipPtr {
        if (error) *error = why;
        return nullptr;
    };
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return fail(SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw, on failure too, so no path here has to.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return fail(SDL_GetError());

    // Whatever the file holds becomes float at its own rate and channels.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels, spec.freq) < 0) {
        SDL_FreeWAV(buffer);
        return fail(SDL_GetError());
    }
    // SDL converts in place and the data can grow: a two-byte sample becomes a four-byte float.
    // len_mult gives the room needed.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return fail(SDL_GetError());
    // len_cvt is filled in by the conversion, so data that needed none is measured by len.
    const size_t floats = size_t(cvt.needed ? cvt.len_cvt : cvt.len) / sizeof(float);
    if (spec.channels == 0 || floats < spec.channels) return fail("the file holds no samples");
    // Drops an incomplete last frame: 2001 floats of stereo become 2000.
    std::vector<float> samples(floats - floats % spec.channels);
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<const AudioClip>(std::move(name), spec.channels, spec.freq, std::move(samples));
}

ClipPtr LoadClip(std::string_view resourceName) {
    // By file, so a changed resources root never serves another root's clip. The
    // bytes come from the resources' cache, which resolves the name once.
    std::string key;
    const std::string* bytes = Resources::LoadBytes(resourceName, &key);
    if (!bytes) {
        Log::Warning("Audio: no sound file for '", resourceName, "'");
        return nullptr;
    }
    {
        std::lock_guard g(g_lock);
        if (auto it = g_clips.find(key); it != g_clips.end()) return it->second;
    }
    const std::string_view base = resourceName.substr(resourceName.find_last_of('/') + 1);
    std::string error;
    ClipPtr clip = DecodeWav(std::string(base), bytes->data(), bytes->size(), &error);
    if (!clip) {
        Log::Warning("Audio: '", resourceName, "' is not a sound SDL can read (", error, ")");
        return nullptr;
    }
    std::lock_guard g(g_lock);
    // Two threads may have decoded the same file at once. emplace keeps the entry that came first
    // and returns it, so both callers share one clip.
    return g_clips.emplace(key, std::move(clip)).first->second;
}

void ClearClipCache() {
    std::lock_guard g(g_lock);
    g_clips.clear();
}

} // namespace engine
