// GL 1.1's lighting, computed per vertex in the shader: the light model's ambient, the
// directional key light and the point lights with their attenuation, the default material or
// the current colour through GL_COLOR_MATERIAL, and GL_NORMALIZE. The fragment shader
// modulates by the texture.
#include <GL/gl.h>

#include <cstdio>

#include "fixedgl/Es2.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

constexpr int lightCount = 4;  // GL_LIGHT0 to GL_LIGHT3, the key light and three explosions

// Colour material follows the current colour for the ambient and diffuse terms, GL 1.1's
// default mode; without it the material is what it last tracked, or GL's default.
constexpr const char* vertexShader = R"(
attribute vec3 position;
attribute vec4 colour;
attribute vec3 normal;
attribute vec2 texCoord;
uniform mat4 modelview;
uniform mat4 projection;
uniform mat4 textureMatrix;
uniform mat3 normalMatrix;
uniform bool lighting;
uniform bool normalise;
uniform bool colourMaterial;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 pointViewport;
uniform vec4 modelAmbient;
uniform bool lightOn[4];
uniform vec4 lightPosition[4];
uniform vec4 lightAmbient[4];
uniform vec4 lightDiffuse[4];
uniform vec3 lightAttenuation[4];
varying vec4 litColour;
varying vec2 texturePlace;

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
    if (!lighting) {
        // GL 1.1 clamps the colour before it is interpolated: the flash's rim starts with an
        // alpha above 1.
        litColour = clamp(colour, 0.0, 1.0);
        return;
    }
    vec4 ambient = colourMaterial ? colour : materialAmbient;
    vec4 diffuse = colourMaterial ? colour : materialDiffuse;
    vec3 n = normalMatrix * normal;
    if (normalise) {
        n = normalize(n);
    }
    vec3 sum = modelAmbient.rgb * ambient.rgb;
    for (int i = 0; i < 4; ++i) {
        if (!lightOn[i]) {
            continue;
        }
        vec3 towards;
        float attenuation = 1.0;
        if (lightPosition[i].w == 0.0) {
            towards = normalize(lightPosition[i].xyz);
        } else {
            vec3 apart = lightPosition[i].xyz / lightPosition[i].w - eye.xyz / eye.w;
            float distance = length(apart);
            towards = apart / distance;
            vec3 k = lightAttenuation[i];
            attenuation = 1.0 / (k.x + k.y * distance + k.z * distance * distance);
        }
        sum += attenuation * (lightAmbient[i].rgb * ambient.rgb +
                              max(dot(n, towards), 0.0) * lightDiffuse[i].rgb * diffuse.rgb);
    }
    litColour = vec4(clamp(sum, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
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
    GLint modelview, projection, textureMatrix, normalMatrix, lighting, normalise, colourMaterial,
        materialAmbient, materialDiffuse, pointViewport, modelAmbient, lightOn, lightPosition,
        lightAmbient, lightDiffuse, lightAttenuation, texturing, image;
};

GLuint program = 0;
Uniforms uniforms{};
Light lights[lightCount];
std::array<float, 4> materialAmbient{0.2f, 0.2f, 0.2f, 1.0f};
std::array<float, 4> materialDiffuse{0.8f, 0.8f, 0.8f, 1.0f};
constexpr float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};

GLuint compile(const GLenum kind, const char* source) {
    const GLuint shader = es2.CreateShader(kind);
    es2.ShaderSource(shader, 1, &source, nullptr);
    es2.CompileShader(shader);
    GLint compiled = GL_FALSE;
    es2.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        char log[1024] = "";
        es2.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "The layer's shader does not compile: %s\n", log);
        return 0;
    }
    return shader;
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

bool startShader() {
    lights[0].diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentShader);
    if (vertex == 0 || fragment == 0) {
        return false;
    }
    program = es2.CreateProgram();
    es2.AttachShader(program, vertex);
    es2.AttachShader(program, fragment);
    const char* const attributes[] = {"position", "colour", "normal", "texCoord"};
    for (GLuint i = 0; i < 4; ++i) {
        es2.BindAttribLocation(program, i, attributes[i]);
    }
    es2.LinkProgram(program);
    GLint linked = GL_FALSE;
    es2.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = "";
        es2.GetProgramInfoLog(program, sizeof log, nullptr, log);
        std::fprintf(stderr, "The layer's shader does not link: %s\n", log);
        return false;
    }
    const auto at = [](const char* name) { return es2.GetUniformLocation(program, name); };
    uniforms = {at("modelview"),        at("projection"),      at("textureMatrix"),
                at("normalMatrix"),     at("lighting"),        at("normalise"),
                at("colourMaterial"),   at("materialAmbient"), at("materialDiffuse"),
                at("pointViewport"),    at("modelAmbient"),    at("lightOn"),
                at("lightPosition"),    at("lightAmbient"),    at("lightDiffuse"),
                at("lightAttenuation"), at("texturing"),       at("image")};
    es2.UseProgram(program);
    es2.Uniform1i(uniforms.image, 0);
    return true;
}

void keepTrackedMaterial() {
    materialAmbient = current().colour;
    materialDiffuse = current().colour;
}

void prepareDraw(const GLenum mode) {
    es2.UseProgram(program);
    const std::array<GLint, 4>& window = viewport();
    const float pixels[4] = {static_cast<float>(window[0]), static_cast<float>(window[1]),
                             mode == GL_POINTS ? static_cast<float>(window[2]) : 0.0f,
                             static_cast<float>(window[3])};
    es2.Uniform4fv(uniforms.pointViewport, 1, pixels);
    es2.UniformMatrix4fv(uniforms.modelview, 1, GL_FALSE, modelviewMatrix().data());
    es2.UniformMatrix4fv(uniforms.projection, 1, GL_FALSE, projectionMatrix().data());
    es2.UniformMatrix4fv(uniforms.textureMatrix, 1, GL_FALSE, textureMatrix().data());
    es2.Uniform1i(uniforms.texturing, isOn(GL_TEXTURE_2D) && boundTexture() != 0);
    const bool lit = isOn(GL_LIGHTING);
    es2.Uniform1i(uniforms.lighting, lit);
    if (!lit) {
        return;
    }
    es2.UniformMatrix3fv(uniforms.normalMatrix, 1, GL_FALSE,
                         normalMatrix(modelviewMatrix()).data());
    es2.Uniform1i(uniforms.normalise, isOn(GL_NORMALIZE));
    es2.Uniform1i(uniforms.colourMaterial, isOn(GL_COLOR_MATERIAL));
    es2.Uniform4fv(uniforms.materialAmbient, 1, materialAmbient.data());
    es2.Uniform4fv(uniforms.materialDiffuse, 1, materialDiffuse.data());
    es2.Uniform4fv(uniforms.modelAmbient, 1, modelAmbient);
    GLint on[lightCount];
    float position[4 * lightCount], ambient[4 * lightCount], diffuse[4 * lightCount];
    float attenuation[3 * lightCount];
    for (int i = 0; i < lightCount; ++i) {
        on[i] = isOn(static_cast<GLenum>(GL_LIGHT0 + i));
        for (int j = 0; j < 4; ++j) {
            position[4 * i + j] = lights[i].position[j];
            ambient[4 * i + j] = lights[i].ambient[j];
            diffuse[4 * i + j] = lights[i].diffuse[j];
        }
        for (int j = 0; j < 3; ++j) {
            attenuation[3 * i + j] = lights[i].attenuation[j];
        }
    }
    es2.Uniform1iv(uniforms.lightOn, lightCount, on);
    es2.Uniform4fv(uniforms.lightPosition, lightCount, position);
    es2.Uniform4fv(uniforms.lightAmbient, lightCount, ambient);
    es2.Uniform4fv(uniforms.lightDiffuse, lightCount, diffuse);
    es2.Uniform3fv(uniforms.lightAttenuation, lightCount, attenuation);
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
