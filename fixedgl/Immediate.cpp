// glBegin and glEnd with the current colour, normal and texture coordinate, the client arrays
// that glDrawArrays reads, and the drawing of vertices through ES 2's buffers.
#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "fixedgl/Es2.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

// These values, 0 to 3, are passed to ES 2 as attribute locations, so the shader program's
// attributes must sit at the same numbers.
enum Location : GLuint { positionAt, colourAt, normalAt, texCoordAt };

// The primitive being collected. One object serves every glBegin, which clears it before use.
struct Primitive {
    bool open = false;  // between glBegin and glEnd
    GLenum mode = GL_POINTS;
    std::vector<Vertex> vertices;
    unsigned setInside = 0;  // attributes given between glBegin and glEnd
};

// While a list is compiled, its attributes are its own: a vertex takes what the list gave
// before it, and what the list never gave is the current attribute when the list is called.
struct Compiled {
    Attributes attributes;
    // Bits of the attributes given since the last reset, inside or outside a primitive.
    unsigned given = 0;
};

// A client array as last described by the program. The data stays the caller's and is read at
// glDrawArrays, so it must still be valid then.
struct ClientArray {
    bool on = false;
    GLint size = 0;
    // In bytes from one element to the next; 0 means the elements are packed.
    GLsizei stride = 0;
    const float* data = nullptr;
};

Primitive primitive;
Compiled compiled;
ClientArray vertexArray;
ClientArray colourArray;
// Holds the vertices of one draw at a time; 0 until startBuffers has run.
GLuint streamBuffer = 0;
std::vector<Vertex> arrayVertices;

// Attribute calls write here and vertices read from here, so compiling a list leaves the current
// attributes alone.
Attributes& target() {
    return compiling() ? compiled.attributes : current();
}

// The two masks last differently: compiled.given grows over the whole list, setInside starts again
// at each glBegin.
void given(const unsigned bit) {
    if (compiling()) {
        compiled.given |= bit;
    }
    if (primitive.open) {
        primitive.setInside |= bit;
    }
}

// Outside a primitive a compiled colour becomes a step of the list. Inside one it travels in the
// vertices instead, and glEnd records the last value. setNormal and glTexCoord2f follow the same
// pattern.
void setColour(const std::array<float, 4>& colour) {
    target().colour = colour;
    given(colourBit);
    if (compiling() && !primitive.open) {
        recordColour(colour);
    }
}

void setNormal(const std::array<float, 3>& normal) {
    target().normal = normal;
    given(normalBit);
    if (compiling() && !primitive.open) {
        recordNormal(normal);
    }
}

// The vertex copies the attributes as they stand now, so a colour set afterwards affects later
// vertices only. Outside glBegin and glEnd the vertex is dropped.
void addVertex(const float x, const float y, const float z) {
    if (!primitive.open) {
        return;
    }
    const Attributes& now = target();
    primitive.vertices.push_back(Vertex{{x, y, z}, now.colour, now.normal, now.texCoord});
}

// Describes the bound buffer as an array of Vertex starting at offset. The position always comes
// from the buffer, and its array stays enabled from startBuffers on. An attribute missing from
// fromBuffer gets its current value as a constant for the whole draw.
void pointAttributes(const unsigned fromBuffer, const std::size_t offset) {
    const auto at = [offset](const std::size_t field) {
        // With a buffer bound, ES 2 takes this pointer as a byte offset into it, so the buffer
        // must be bound before this function is called.
        return reinterpret_cast<const void*>(offset + field);
    };
    es2.VertexAttribPointer(positionAt, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            at(offsetof(Vertex, position)));
    const struct {
        GLuint location;
        unsigned bit;
        GLint size;
        std::size_t field;
        const float* value;
    } attributes[] = {
        {colourAt, colourBit, 4, offsetof(Vertex, colour), current().colour.data()},
        {normalAt, normalBit, 3, offsetof(Vertex, normal), current().normal.data()},
        {texCoordAt, texCoordBit, 2, offsetof(Vertex, texCoord), current().texCoord.data()},
    };
    for (const auto& attribute : attributes) {
        if ((fromBuffer & attribute.bit) != 0) {
            es2.EnableVertexAttribArray(attribute.location);
            es2.VertexAttribPointer(attribute.location, attribute.size, GL_FLOAT, GL_FALSE,
                                    sizeof(Vertex), at(attribute.field));
        } else {
            // An enabled array would override the constant. Missing components are filled as GL
            // does: a texture coordinate (s, t) becomes (s, t, 0, 1), and a normal gets 1 as its
            // fourth.
            es2.DisableVertexAttribArray(attribute.location);
            const float value[4] = {attribute.value[0], attribute.value[1],
                                    attribute.size > 2 ? attribute.value[2] : 0.0f,
                                    attribute.size > 3 ? attribute.value[3] : 1.0f};
            es2.VertexAttrib4fv(attribute.location, value);
        }
    }
}

const float* arrayElement(const ClientArray& array, const GLint i) {
    // A packed array of 3 floats steps 12 bytes, so element 2 starts at byte 24. The step is in
    // bytes, hence the char pointer below.
    const GLsizei stride = array.stride != 0 ? array.stride : array.size * GLsizei{sizeof(float)};
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(array.data) +
                                          static_cast<std::ptrdiff_t>(i) * stride);
}

}  // namespace

// Built on the first call, so it is ready whatever order static objects are initialised in.
Attributes& current() {
    static Attributes attributes;
    return attributes;
}

// Needs es2 loaded and the context current.
bool startBuffers() {
    es2.GenBuffers(1, &streamBuffer);
    es2.EnableVertexAttribArray(positionAt);
    return streamBuffer != 0;
}

// The modes ES 2 shares with GL 1.1, which can be passed on unchanged. GL_QUADS, GL_QUAD_STRIP and
// GL_POLYGON have no ES 2 counterpart: glBegin with one opens nothing, so its vertices are dropped
// as well.
bool drawableMode(const GLenum mode) {
    switch (mode) {
        case GL_POINTS:
        case GL_LINES:
        case GL_LINE_LOOP:
        case GL_LINE_STRIP:
        case GL_TRIANGLES:
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
            return true;
        default:
            return false;
    }
}

void drawVertices(const GLenum mode, const Vertex* vertices, const GLsizei count) {
    if (count <= 0) {
        return;
    }
    es2.BindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    // Replaces the buffer's whole contents, so nothing of the previous draw remains.
    es2.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
                   GL_STREAM_DRAW);
    prepareDraw(mode);
    pointAttributes(allAttributes, 0);
    es2.DrawArrays(mode, 0, count);
}

// Draws from a buffer filled earlier. Attributes outside fromBuffer are read from current() at
// this moment, so the same buffer can come out in another colour on the next call.
void drawBuffer(const GLuint buffer, const GLenum mode, const GLint first, const GLsizei count,
                const unsigned fromBuffer) {
    es2.BindBuffer(GL_ARRAY_BUFFER, buffer);
    prepareDraw(mode);
    pointAttributes(fromBuffer, 0);
    es2.DrawArrays(mode, first, count);
}

// Clears the values and their mask together, so that one list's attributes do not carry over into
// the next.
void resetCompiledAttributes() {
    compiled = Compiled{};
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

void glBegin(const GLenum mode) {
    // A nested glBegin is ignored and the primitive already open goes on collecting.
    if (primitive.open || !drawableMode(mode)) {
        return;
    }
    primitive.open = true;
    primitive.mode = mode;
    primitive.vertices.clear();
    primitive.setInside = 0;
}

void glEnd() {
    if (!primitive.open) {
        return;
    }
    primitive.open = false;
    if (!compiling()) {
        drawVertices(primitive.mode, primitive.vertices.data(),
                     static_cast<GLsizei>(primitive.vertices.size()));
        return;
    }
    // The mask also counts what the list gave before glBegin, since the vertices carry those
    // values too.
    recordPrimitive(primitive.mode, primitive.vertices, compiled.given);
    // What the primitive gave stays current after it when the list is called.
    if ((primitive.setInside & colourBit) != 0) {
        recordColour(compiled.attributes.colour);
    }
    if ((primitive.setInside & normalBit) != 0) {
        recordNormal(compiled.attributes.normal);
    }
    if ((primitive.setInside & texCoordBit) != 0) {
        recordTexCoord(compiled.attributes.texCoord);
    }
}

void glVertex3f(const GLfloat x, const GLfloat y, const GLfloat z) {
    addVertex(x, y, z);
}

void glVertex3fv(const GLfloat* v) {
    addVertex(v[0], v[1], v[2]);
}

void glColor3f(const GLfloat red, const GLfloat green, const GLfloat blue) {
    // Three-component colours are opaque: alpha becomes 1, whatever it was before.
    setColour({red, green, blue, 1.0f});
}

void glColor3fv(const GLfloat* v) {
    setColour({v[0], v[1], v[2], 1.0f});
}

void glColor4f(const GLfloat red, const GLfloat green, const GLfloat blue, const GLfloat alpha) {
    setColour({red, green, blue, alpha});
}

void glNormal3f(const GLfloat x, const GLfloat y, const GLfloat z) {
    setNormal({x, y, z});
}

void glNormal3fv(const GLfloat* v) {
    setNormal({v[0], v[1], v[2]});
}

void glTexCoord2f(const GLfloat s, const GLfloat t) {
    target().texCoord = {s, t};
    given(texCoordBit);
    if (compiling() && !primitive.open) {
        recordTexCoord({s, t});
    }
}

void glEnableClientState(const GLenum array) {
    if (array == GL_VERTEX_ARRAY) {
        vertexArray.on = true;
    } else if (array == GL_COLOR_ARRAY) {
        colourArray.on = true;
    }
}

void glDisableClientState(const GLenum array) {
    if (array == GL_VERTEX_ARRAY) {
        vertexArray.on = false;
    } else if (array == GL_COLOR_ARRAY) {
        colourArray.on = false;
    }
}

void glVertexPointer(const GLint size, const GLenum type, const GLsizei stride,
                     const void* pointer) {
    // An unsupported type or size leaves the earlier array in place. A valid call keeps the on
    // flag, which glEnableClientState and glDisableClientState alone change.
    if (type == GL_FLOAT && size >= 2 && size <= 4) {
        vertexArray = {vertexArray.on, size, stride, static_cast<const float*>(pointer)};
    }
}

void glColorPointer(const GLint size, const GLenum type, const GLsizei stride,
                    const void* pointer) {
    if (type == GL_FLOAT && (size == 3 || size == 4)) {
        colourArray = {colourArray.on, size, stride, static_cast<const float*>(pointer)};
    }
}

// The arrays are copied into the stream buffer: WebGL draws from buffers only.
void glDrawArrays(const GLenum mode, const GLint first, const GLsizei count) {
    if (!vertexArray.on || vertexArray.data == nullptr || !drawableMode(mode) || count <= 0) {
        return;
    }
    arrayVertices.clear();
    for (GLint i = first; i < first + count; ++i) {
        const float* p = arrayElement(vertexArray, i);
        Vertex vertex{{p[0], p[1], vertexArray.size > 2 ? p[2] : 0.0f},
                      current().colour,
                      current().normal,
                      current().texCoord};
        // Without a usable colour array the vertex keeps the current colour; a three-component
        // array gets alpha 1.
        if (colourArray.on && colourArray.data != nullptr) {
            const float* c = arrayElement(colourArray, i);
            vertex.colour = {c[0], c[1], c[2], colourArray.size > 3 ? c[3] : 1.0f};
        }
        arrayVertices.push_back(vertex);
    }
    drawVertices(mode, arrayVertices.data(), count);
}

}  // extern "C"
