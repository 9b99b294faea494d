// Display lists: compiled once into a list of state changes and one vertex buffer, and called
// from that buffer without sending a vertex again.
#include <GL/gl.h>

#include <map>
#include <vector>

#include "fixedgl/Es2.h"
#include "fixedgl/Layer.h"

namespace fixedgl {
namespace {

struct Command {
    enum Kind { enable, disable, bindTexture, colour, normal, texCoord, draw } kind = draw;
    GLenum name = 0;               // the capability, or the primitive mode
    GLuint texture = 0;            // bindTexture
    std::array<float, 4> value{};  // colour, normal, texCoord
    GLint first = 0;               // draw: where in the buffer
    GLsizei count = 0;             // draw
    unsigned fromBuffer = 0;       // draw: attributes the list gave
};

struct List {
    std::vector<Command> commands;
    GLuint buffer = 0;
};

// Never destroyed: the game deletes its lists in its screens' destructors at exit, which may run
// after this file's objects are gone.
std::map<GLuint, List>& lists = *new std::map<GLuint, List>;
GLuint nextName = 1;

// The list being compiled, with its vertices until glEndList puts them in its buffer.
GLuint compiledName = 0;
List compiledList;
std::vector<Vertex> compiledVertices;

void record(const Command& command) {
    compiledList.commands.push_back(command);
}

void run(const List& list) {
    for (const Command& command : list.commands) {
        switch (command.kind) {
            case Command::enable:
                glEnable(command.name);
                break;
            case Command::disable:
                glDisable(command.name);
                break;
            case Command::bindTexture:
                glBindTexture(GL_TEXTURE_2D, command.texture);
                break;
            case Command::colour:
                current().colour = command.value;
                break;
            case Command::normal:
                current().normal = {command.value[0], command.value[1], command.value[2]};
                break;
            case Command::texCoord:
                current().texCoord = {command.value[0], command.value[1]};
                break;
            case Command::draw:
                drawBuffer(list.buffer, command.name, command.first, command.count,
                           command.fromBuffer);
                break;
        }
    }
}

void forget(const GLuint name) {
    const auto found = lists.find(name);
    if (found != lists.end()) {
        es2.DeleteBuffers(1, &found->second.buffer);
        lists.erase(found);
    }
}

}  // namespace

bool compiling() {
    return compiledName != 0;
}

void recordEnable(const GLenum capability, const bool on) {
    record({on ? Command::enable : Command::disable, capability});
}

void recordBindTexture(const GLuint texture) {
    record({Command::bindTexture, GL_TEXTURE_2D, texture});
}

void recordColour(const std::array<float, 4>& colour) {
    record({Command::colour, 0, 0, colour});
}

void recordNormal(const std::array<float, 3>& normal) {
    record({Command::normal, 0, 0, {normal[0], normal[1], normal[2], 0.0f}});
}

void recordTexCoord(const std::array<float, 2>& texCoord) {
    record({Command::texCoord, 0, 0, {texCoord[0], texCoord[1], 0.0f, 0.0f}});
}

void recordPrimitive(const GLenum mode, const std::vector<Vertex>& vertices, const unsigned set) {
    if (vertices.empty()) {
        return;
    }
    record({Command::draw,
            mode,
            0,
            {},
            static_cast<GLint>(compiledVertices.size()),
            static_cast<GLsizei>(vertices.size()),
            set});
    compiledVertices.insert(compiledVertices.end(), vertices.begin(), vertices.end());
}

}  // namespace fixedgl

using namespace fixedgl;

extern "C" {

GLuint glGenLists(const GLsizei range) {
    if (range <= 0) {
        return 0;
    }
    const GLuint first = nextName;
    for (GLsizei i = 0; i < range; ++i) {
        lists[nextName++] = List{};
    }
    return first;
}

void glDeleteLists(const GLuint list, const GLsizei range) {
    for (GLsizei i = 0; i < range; ++i) {
        forget(list + static_cast<GLuint>(i));
    }
}

// Only GL_COMPILE: the game compiles a list and calls it later.
void glNewList(const GLuint list, const GLenum mode) {
    if (list == 0 || compiling() || mode != GL_COMPILE) {
        return;
    }
    compiledName = list;
    compiledList = List{};
    compiledVertices.clear();
    resetCompiledAttributes();
}

void glEndList() {
    if (!compiling()) {
        return;
    }
    if (!compiledVertices.empty()) {
        es2.GenBuffers(1, &compiledList.buffer);
        es2.BindBuffer(GL_ARRAY_BUFFER, compiledList.buffer);
        es2.BufferData(GL_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(compiledVertices.size() * sizeof(Vertex)),
                       compiledVertices.data(), GL_STATIC_DRAW);
    }
    forget(compiledName);
    lists[compiledName] = std::move(compiledList);
    compiledName = 0;
    compiledVertices = {};
}

void glCallList(const GLuint list) {
    const auto found = lists.find(list);
    if (found != lists.end() && !compiling()) {
        run(found->second);
    }
}

}  // extern "C"
