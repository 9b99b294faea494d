// GL 1.1's lighting, computed per vertex in the shader: the light model's ambient, the
// directional key light and the point lights with their attenuation, the default material or
// the current colour through GL_COLOR_MATERIAL, and GL_NORMALIZE. The fragment shader
// modulates by the texture.
#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "fixedgl/Es2.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

constexpr int lightCount = 4;  // GL_LIGHT0 to GL_LIGHT3, the key light and three explosions

// One program for each set of lights on (LIGHTS, a bit a light) and one without lighting, as
// Mesa builds its own fixed function: each vertex computes only the lights that shine. Colour
// material follows the current colour for the ambient and diffuse terms, GL 1.1's default mode;
// without it the material is what it last tracked, or GL's default.
constexpr const char* vertexShader = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec3 normal;
attribute vec2 texCoord;
uniform mat4 modelview;
uniform mat4 projection;
uniform mat4 textureMatrix;
uniform mat3 normalMatrix;
uniform bool normalise;
uniform bool colourMaterial;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 pointViewport;
uniform vec4 modelAmbient;
uniform vec4 lightPosition[4];
uniform vec4 lightAmbient[4];
uniform vec4 lightDiffuse[4];
uniform vec3 lightAttenuation[4];
varying vec4 litColour;
varying vec2 texturePlace;

vec3 shine(vec4 place, vec4 ambientPart, vec4 diffusePart, vec3 k, vec3 eye, vec3 n,
           vec3 ambient, vec3 diffuse) {
    vec3 towards;
    float attenuation = 1.0;
    if (place.w == 0.0) {
        towards = normalize(place.xyz);
    } else {
        vec3 apart = place.xyz / place.w - eye;
        float distance = length(apart);
        towards = apart / distance;
        attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
    }
    return attenuation * (ambientPart.rgb * ambient +
                          max(dot(n, towards), 0.0) * diffusePart.rgb * diffuse);
}

void main() {
    vec4 eye = modelview * vec4(position, 1.0);
    gl_Position = projection * eye;
    gl_PointSize = 1.0;
    if (pointViewport.z > 0.0) {
        // GL 1.1 lights the pixel a point falls in; ES 2 the pixel whose centre is nearest.
        // Moved to the centre of its pixel, the point lights the same one.
        vec2 pixel = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * pointViewport.zw;
        vec2 centre = floor(pixel) + 0.5;
        gl_Position.xy = ((centre / pointViewport.zw) * 2.0 - 1.0) * gl_Position.w;
    }
    vec4 place = textureMatrix * vec4(texCoord, 0.0, 1.0);
    texturePlace = place.xy / place.w;
#if LIGHTS < 0
    // GL 1.1 clamps the colour before it is interpolated: the flash's rim starts with an
    // alpha above 1.
    litColour = clamp(colour, 0.0, 1.0);
#else
    vec4 ambient = colourMaterial ? colour : materialAmbient;
    vec4 diffuse = colourMaterial ? colour : materialDiffuse;
    vec3 n = normalMatrix * normal;
    if (normalise) {
        n = normalize(n);
    }
    vec3 at = eye.xyz / eye.w;
    vec3 sum = modelAmbient.rgb * ambient.rgb;
#define SHINE(i) sum += shine(lightPosition[i], lightAmbient[i], lightDiffuse[i], \
                              lightAttenuation[i], at, n, ambient.rgb, diffuse.rgb)
#if (LIGHTS & 1) != 0
    SHINE(0);
#endif
#if (LIGHTS & 2) != 0
    SHINE(1);
#endif
#if (LIGHTS & 4) != 0
    SHINE(2);
#endif
#if (LIGHTS & 8) != 0
    SHINE(3);
#endif
    litColour = vec4(clamp(sum, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
#endif
}
)";

constexpr const char* fragmentShader = R"(
precision mediump float;
uniform bool texturing;
uniform sampler2D image;
varying vec4 litColour;
varying vec2 texturePlace;

void main() {
    gl_FragColor = texturing ? litColour * texture2D(image, texturePlace) : litColour;
}
)";

struct Light {
    std::array<float, 4> position{0.0f, 0.0f, 1.0f, 0.0f};  // in eye coordinates
    std::array<float, 4> ambient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 3> attenuation{1.0f, 0.0f, 0.0f};  // constant, linear, quadratic
};

struct Uniforms {
    GLint modelview, projection, textureMatrix, normalMatrix, normalise, colourMaterial,
        materialAmbient, materialDiffuse, pointViewport, modelAmbient, lightPosition, lightAmbient,
        lightDiffuse, lightAttenuation, texturing, image;
};

struct Program {
    GLuint id = 0;  // 0 until first used
    Uniforms uniforms{};
};

constexpr int unlit = 1 << lightCount;  // the program without lighting; the others by lights on
Program programs[unlit + 1];
GLuint fragment = 0;
Light lights[lightCount];
std::array<float, 4> materialAmbient{0.2f, 0.2f, 0.2f, 1.0f};
std::array<float, 4> materialDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// Whether a shader compiled or a program linked (status: GL_COMPILE_STATUS or GL_LINK_STATUS,
// read and logged through the shader's or the program's own two queries); if not, says so on
// standard error with the driver's log, the failure named by what ("compile", "link").
bool succeeded(const GLuint id, const GLenum status, const decltype(es2.GetShaderiv) getStatus,
               const decltype(es2.GetShaderInfoLog) getLog, const char* what) {
    GLint done = GL_FALSE;
    getStatus(id, status, &done);
    if (done == GL_TRUE) {
        return true;
    }
    char log[1024] = "";
    getLog(id, sizeof log, nullptr, log);
    std::fprintf(stderr, "The layer's shader does not %s: %s\n", what, log);
    return false;
}

GLuint compile(const GLenum kind, const std::string& header, const char* body) {
    const GLuint shader = es2.CreateShader(kind);
    const char* const sources[] = {header.c_str(), body};
    es2.ShaderSource(shader, 2, sources, nullptr);
    es2.CompileShader(shader);
    return succeeded(shader, GL_COMPILE_STATUS, es2.GetShaderiv, es2.GetShaderInfoLog, "compile")
               ? shader
               : 0;
}

// Builds the program for a set of lights on (unlit: none, without lighting); false if it does
// not build.
bool build(const int lightsOn) {
    const std::string header =
        "#define LIGHTS " + std::to_string(lightsOn == unlit ? -1 : lightsOn) + "\n";
    const GLuint vertex = compile(GL_VERTEX_SHADER, header, vertexShader);
    if (vertex == 0) {
        return false;
    }
    const GLuint id = es2.CreateProgram();
    es2.AttachShader(id, vertex);
    es2.AttachShader(id, fragment);
    const char* const attributes[] = {"position", "colour", "normal", "texCoord"};
    for (GLuint i = 0; i < 4; ++i) {
        es2.BindAttribLocation(id, i, attributes[i]);
    }
    es2.LinkProgram(id);
    if (!succeeded(id, GL_LINK_STATUS, es2.GetProgramiv, es2.GetProgramInfoLog, "link")) {
        return false;
    }
    const auto at = [id](const char* name) { return es2.GetUniformLocation(id, name); };
    Program& program = programs[lightsOn];
    program.id = id;
    program.uniforms = {
        at("modelview"),     at("projection"),       at("textureMatrix"),   at("normalMatrix"),
        at("normalise"),     at("colourMaterial"),   at("materialAmbient"), at("materialDiffuse"),
        at("pointViewport"), at("modelAmbient"),     at("lightPosition"),   at("lightAmbient"),
        at("lightDiffuse"),  at("lightAttenuation"), at("texturing"),       at("image")};
    es2.UseProgram(id);
    es2.Uniform1i(program.uniforms.image, 0);
    return true;
}

Light* lightFor(const GLenum light) {
    const int i = static_cast<int>(light) - GL_LIGHT0;
    return i >= 0 && i < lightCount ? &lights[i] : nullptr;
}

// The inverse transpose of the modelview's upper 3 by 3, which carries normals to the eye.
std::array<float, 9> normalMatrix(const Matrix& m) {
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], k = m[10];
    const float determinant = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    const float s = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    // The inverse's transpose, column by column: the cofactors divided by the determinant.
    return {(e * k - f * h) * s, (c * h - b * k) * s, (b * f - c * e) * s,
            (f * g - d * k) * s, (a * k - c * g) * s, (c * d - a * f) * s,
            (d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s};
}

}  // namespace

// The unlit program and the key light's are built now, the others when first drawn with.
bool startShader() {
    lights[0].diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    fragment = compile(GL_FRAGMENT_SHADER, "", fragmentShader);
    return fragment != 0 && build(unlit) && build(1);
}

void keepTrackedMaterial() {
    materialAmbient = current().colour;
    materialDiffuse = current().colour;
}

void prepareDraw(const GLenum mode) {
    int lightsOn = unlit;
    if (isOn(GL_LIGHTING)) {
        lightsOn = 0;
        for (int i = 0; i < lightCount; ++i) {
            lightsOn |= isOn(static_cast<GLenum>(GL_LIGHT0 + i)) ? 1 << i : 0;
        }
    }
    if (programs[lightsOn].id == 0 && !build(lightsOn)) {
        lightsOn = unlit;
    }
    const Program& program = programs[lightsOn];
    const Uniforms& u = program.uniforms;
    es2.UseProgram(program.id);
    const std::array<GLint, 4>& window = viewport();
    const float pixels[4] = {static_cast<float>(window[0]), static_cast<float>(window[1]),
                             mode == GL_POINTS ? static_cast<float>(window[2]) : 0.0f,
                             static_cast<float>(window[3])};
    es2.Uniform4fv(u.pointViewport, 1, pixels);
    es2.UniformMatrix4fv(u.modelview, 1, GL_FALSE, modelviewMatrix().data());
    es2.UniformMatrix4fv(u.projection, 1, GL_FALSE, projectionMatrix().data());
    es2.UniformMatrix4fv(u.textureMatrix, 1, GL_FALSE, textureMatrix().data());
    es2.Uniform1i(u.texturing, isOn(GL_TEXTURE_2D) && boundTexture() != 0);
    if (lightsOn == unlit) {
        return;
    }
    es2.UniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normalMatrix(modelviewMatrix()).data());
    es2.Uniform1i(u.normalise, isOn(GL_NORMALIZE));
    es2.Uniform1i(u.colourMaterial, isOn(GL_COLOR_MATERIAL));
    es2.Uniform4fv(u.materialAmbient, 1, materialAmbient.data());
    es2.Uniform4fv(u.materialDiffuse, 1, materialDiffuse.data());
    es2.Uniform4fv(u.modelAmbient, 1, modelAmbient);
    float position[4 * lightCount], ambient[4 * lightCount], diffuse[4 * lightCount];
    float attenuation[3 * lightCount];
    for (int i = 0; i < lightCount; ++i) {
        for (int j = 0; j < 4; ++j) {
            position[4 * i + j] = lights[i].position[j];
            ambient[4 * i + j] = lights[i].ambient[j];
            diffuse[4 * i + j] = lights[i].diffuse[j];
        }
        for (int j = 0; j < 3; ++j) {
            attenuation[3 * i + j] = lights[i].attenuation[j];
        }
    }
    es2.Uniform4fv(u.lightPosition, lightCount, position);
    es2.Uniform4fv(u.lightAmbient, lightCount, ambient);
    es2.Uniform4fv(u.lightDiffuse, lightCount, diffuse);
    es2.Uniform3fv(u.lightAttenuation, lightCount, attenuation);
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

// A position is carried to eye coordinates by the modelview in force now, as GL 1.1 does.
void glLightfv(const GLenum light, const GLenum name, const GLfloat* values) {
    Light* const chosen = lightFor(light);
    if (chosen == nullptr) {
        return;
    }
    const std::array<float, 4> given{values[0], values[1], values[2], values[3]};
    switch (name) {
        case GL_POSITION:
            chosen->position = transform(modelviewMatrix(), given);
            break;
        case GL_AMBIENT:
            chosen->ambient = given;
            break;
        case GL_DIFFUSE:
            chosen->diffuse = given;
            break;
        default:
            break;
    }
}

void glLightf(const GLenum light, const GLenum name, const GLfloat value) {
    Light* const chosen = lightFor(light);
    if (chosen == nullptr) {
        return;
    }
    switch (name) {
        case GL_CONSTANT_ATTENUATION:
            chosen->attenuation[0] = value;
            break;
        case GL_LINEAR_ATTENUATION:
            chosen->attenuation[1] = value;
            break;
        case GL_QUADRATIC_ATTENUATION:
            chosen->attenuation[2] = value;
            break;
        default:
            break;
    }
}

}  // extern "C"
