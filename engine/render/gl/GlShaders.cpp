/*
 * Holds the GLSL sources for lit meshes, lines and overlay triangles, and turns them into linked
 * programs. The lit pair is one text whose #ifdef blocks are switched by defines that LinkLit puts
 * in front, so a key of feature bits yields a program with just those inputs. The line and overlay
 * programs are fixed. All three paths go through LinkProgram, which compiles both stages and
 * reports failure as a zero id with the driver's log in the error string. A GL context must be
 * current for every call.
 */
#include "engine/render/gl/GlShaders.h"

namespace engine::detail {

namespace {

// Instanced draws read the model matrix per instance; single draws from a uniform. Each
// variant carries only the inputs its lighting needs: on a software rasteriser every
// interpolated value costs setup per triangle and work per pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
#ifdef INSTANCED
layout(location = 3) in mat4 aModel;
#else
uniform mat4 aModel;
#endif
uniform mat4 uViewProj;
uniform vec4 uTexST;
#ifdef NEEDS_WORLD
out vec3 vWorld;
#endif
#ifndef UNLIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
#ifdef NEEDS_WORLD
    vWorld = w.xyz;
#endif
#ifndef UNLIT
    // For rotation times scale, the inverse transpose is the matrix over the squared scales.
    mat3 m = mat3(aModel);
    vNormal = m * (aNormal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
#endif
#ifdef TEXTURED
    vUV = aUV * uTexST.xy + uTexST.zw;
#endif
    gl_Position = uViewProj * w;
}
)";

// Back faces flip the normal, so both sides of a surface are lit. A point light's w is the
// distance where its light reaches zero: with w = 10 at distance 5, att is 0.5 and the light is
// scaled by 0.25. The 1e-4 floors avoid dividing by zero at the light itself and when the fog's
// near and far are equal. With fog from 10 to 50, a point 20 away keeps 0.75 of its own colour. An
// UNLIT variant returns base before emission, lights and fog.
const char* kLitFragment = R"(
#ifdef NEEDS_WORLD
in vec3 vWorld;
#endif
#ifndef UNLIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUV;
#endif
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamPos;
out vec4 oColor;
void main() {
#ifdef TEXTURED
    vec4 base = uColor * texture(uTex, vUV);
#else
    vec4 base = uColor;
#endif
#ifdef UNLIT
    oColor = base;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * att * att;
    }
#endif
    vec3 c = base.rgb * light + uEmission;
#ifdef FOG
    float f = clamp((uFogRange.y - length(vWorld - uCamPos)) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    c = mix(uFogColor, c, f);
#endif
    oColor = vec4(c, base.a);
#endif
}
)";

// Positions go straight through uViewProj with no model matrix, so vertices must already be in
// world space.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Overlay triangles: screen pixels in, straight-alpha colour times texture out.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = vColor * texture(uTex, vUV); }
)";

// Returns 0 with the log in `error` on failure; the failed shader object is deleted here, so the
// caller has nothing to free.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint LinkProgram(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs.c_str(), error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs.c_str(), error);
    if (!f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it once the program that uses it is
    // deleted, so the program id is all that needs keeping.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

GLuint LinkLines(std::string& error) {
    return LinkProgram(kLineVertex, kLineFragment, error);
}

// The vertex stage maps pixels to clip space: on an 800-wide uScreen, x = 0 gives -1, 400 gives 0
// and 800 gives 1. y = 0 lands on the bottom edge.
GLuint LinkOverlay(std::string& error) {
    return LinkProgram(kOverlayVertex, kOverlayFragment, error);
}

// The key 10 (kTextured | kFog), for example, defines TEXTURED, FOG and NEEDS_WORLD. On failure
// p.id is 0 and the locations keep their earlier values.
bool LinkLit(unsigned key, LitProgram& p, std::string& error) {
    // GLSL wants #version ahead of everything but comments and blanks, so the lit sources have no
    // such line and get it here.
    std::string defines = "#version 330 core\n";
    if (key & kInstanced) defines += "#define INSTANCED\n";
    if (key & kTextured) defines += "#define TEXTURED\n";
    if (key & kPointLights) defines += "#define POINT_LIGHTS\n";
    if (key & kFog) defines += "#define FOG\n";
    if (key & kUnlit) defines += "#define UNLIT\n";
    // Both features measure distances from the fragment's world position; other variants skip that
    // varying. A new feature that reads vWorld must be added to this mask.
    if (key & (kPointLights | kFog)) defines += "#define NEEDS_WORLD\n";
    p.id = LinkProgram(defines + kLitVertex, defines + kLitFragment, error);
    if (!p.id) return false;
    // Gives -1 for a uniform the variant lacks or the linker dropped, and glUniform calls ignore
    // location -1, so callers can set values without checking the key.
    auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
    // In instanced variants aModel is a vertex attribute, so this is -1 there.
    p.uModel = u("aModel");
    p.uViewProj = u("uViewProj");
    p.uTexST = u("uTexST");
    p.uColor = u("uColor");
    p.uTex = u("uTex");
    p.uEmission = u("uEmission");
    p.uAmbient = u("uAmbient");
    p.uSunDir = u("uSunDir");
    p.uSunColor = u("uSunColor");
    p.uPointCount = u("uPointCount");
    p.uPointPos = u("uPointPos");
    p.uPointColor = u("uPointColor");
    p.uFogColor = u("uFogColor");
    p.uFogRange = u("uFogRange");
    p.uCamPos = u("uCamPos");
    return true;
}

}  // namespace engine::detail
