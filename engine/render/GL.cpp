#include "engine/render/GL.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace engine::gl {

ContextVersion ParseVersion(const char* text) {
    ContextVersion v;
    if (!text) return v;
    constexpr const char* kEs = "OpenGL ES ";
    if (std::strncmp(text, kEs, std::strlen(kEs)) == 0) {
        v.es = true;
        text += std::strlen(kEs);
        // "OpenGL ES-CM 1.1" and the like have no number here and stay 0.
    }
    int major = 0, minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) == 2 && major >= 0 && minor >= 0 && minor < 10)
        v.version = major * 10 + minor;
    return v;
}

ContextVersion CurrentVersion() { return ParseVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION))); }

const char* ShaderHeader(ContextVersion v) {
    // highp everywhere so the ES pictures match the desktop ones.
    return v.es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

bool ReadsSamples(ContextVersion v) {
#if GR_GL_EPOXY
    return v.es ? v.version >= 31 : v.version >= 32;
#else
    (void)v;
    return false; // the ES 3.0 headers have no multisampled textures
#endif
}

const char* SamplesShaderHeader(ContextVersion v) {
    return v.es ? "#version 310 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DMS;\n"
                : "#version 330 core\n";
}

bool DrawsOnTheCpu(const char* renderer) {
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

} // namespace engine::gl
