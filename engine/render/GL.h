#pragma once
// The GL entry points: libepoxy where the build has it (the desktop), else the
// platform's OpenGL ES 3.0 headers (Android, or a desktop build without epoxy).
// The renderer uses only what both OpenGL 3.3 core and OpenGL ES 3.0 offer.
#if GR_GL_EPOXY
#include <epoxy/gl.h>
#else
#include <GLES3/gl3.h>
#endif

namespace engine::gl {

// The current context's version, read from GL_VERSION: major * 10 + minor.
struct ContextVersion {
    int version = 0;
    bool es = false;
};
ContextVersion CurrentVersion();
// Parses a GL_VERSION string ("3.3 (Core Profile) Mesa ...", "OpenGL ES 3.0 ...").
ContextVersion ParseVersion(const char* text);
// OpenGL 3.3 or OpenGL ES 3.0 and above.
inline bool Supported(ContextVersion v) { return v.es ? v.version >= 30 : v.version >= 33; }
// What the shaders start with on this context.
const char* ShaderHeader(ContextVersion v);
// Whether shaders can read a multisampled texture's samples here (OpenGL 3.2,
// OpenGL ES 3.1), with entry points the build reaches; and what such a shader
// starts with.
bool ReadsSamples(ContextVersion v);
const char* SamplesShaderHeader(ContextVersion v);
// Whether a GL_RENDERER string names a driver that draws on the CPU (Mesa's llvmpipe
// and softpipe, SwiftShader in the phone's emulator).
bool DrawsOnTheCpu(const char* renderer);

} // namespace engine::gl
