// CountingGl: a GL function loader that hands the drawer wrappers around the real functions, so a test or a
// benchmark can count what a frame calls (by the function's name) and see every buffer upload: which
// buffer, how many bytes, re-allocating (glBufferData) or writing into place (glBufferSubData).
//
// NOTE: the drawer takes its loader as a plain function pointer, so the real functions and the counts live
// in one process-wide table; one drawer at a time should draw through it.
#pragma once

#include "platform/gles/GlesApi.h"

#include <map>
#include <string>
#include <vector>

namespace gles_test
{
// Counts GL calls and logs buffer uploads while passing each call on to the real function. Start
// fills the table of real functions, Loader hands out the wrappers' addresses, and every wrapper
// adds to the shared counts before it forwards through that table. Start therefore has to succeed
// before a function obtained from Loader is called. Four buffer functions have wrappers written by
// hand, because they also follow the array buffer binding or log an upload; the rest come from one
// template.
struct BufferUpload
{
    std::string function; // "glBufferData" or "glBufferSubData"
    GLuint buffer = 0;    // bound to GL_ARRAY_BUFFER (0 for another target)
    GLenum target = 0;
    GLsizeiptr bytes = 0;
};

struct GlCalls
{
    std::map<std::string, int> byName;
    std::vector<BufferUpload> uploads;

    // Looks up with find, so asking about a function that was not called gives 0 and adds no entry
    // to the map.
    int Of(const std::string& name) const
    {
        const auto it = byName.find(name);
        return it == byName.end() ? 0 : it->second;
    }
    // Sums the counts over all names: 1 glClear and 3 glDrawArrays give 4.
    int Total() const
    {
        int total = 0;
        for (const auto& [name, count] : byName)
            total += count;
        return total;
    }
};

class CountingGl
{
public:
    // Loads the real functions through `real` (a context must be current); false with the reason.
    static bool Start(platform::GlProcLoader real, std::string& error);
    // The loader to give the drawer: every function it knows, counted.
    static void* Loader(const char* name);
    // What was called since the last Reset.
    static const GlCalls& Calls();
    static void Reset();
};
} // namespace gles_test

// ---- The wrappers
// -----------------------------------------------------------------------------------------------

namespace gles_test::detail
{
struct State
{
    platform::GlesApi real;
    GlCalls calls;
    // Kept beside the calls, not in them, so a Reset between frames does not forget the binding
    // and a later upload is still credited to the right buffer.
    GLuint arrayBuffer = 0;
};

// A static inside an inline function is one object for the whole program, however many source
// files include this header, and it is built on first use.
inline State& Shared()
{
    static State state;
    return state;
}

// One string per wrapped member, filled in by Wrap. Counted takes its name from here, since its
// parameters must be exactly those of the GL function.
template <auto Member> inline std::string g_Name;

// Each member gets its own instantiation, a plain function whose address can stand in for the GL
// function's. The return statement also compiles when R is void.
template <auto Member, class R, class... A> R Counted(A... args)
{
    ++Shared().calls.byName[g_Name<Member>];
    return (Shared().real.*Member)(args...);
}

inline void BindBuffer(GLenum target, GLuint buffer)
{
    ++Shared().calls.byName["glBindBuffer"];
    // Other targets pass through untracked; the element array binding, for one, belongs to the
    // bound vertex array and changes with it.
    if (target == GL_ARRAY_BUFFER)
        Shared().arrayBuffer = buffer;
    Shared().real.bindBuffer(target, buffer);
}

inline GLuint BoundTo(GLenum target)
{
    return target == GL_ARRAY_BUFFER ? Shared().arrayBuffer : 0;
}

inline void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    ++Shared().calls.byName["glBufferData"];
    // Logged with the size asked for, even when data is null and the call only allocates storage.
    Shared().calls.uploads.push_back({"glBufferData", BoundTo(target), target, size});
    Shared().real.bufferData(target, size, data, usage);
}

inline void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    ++Shared().calls.byName["glBufferSubData"];
    // The offset is not kept, so bytes is the length of the piece written, not the size of the
    // buffer.
    Shared().calls.uploads.push_back({"glBufferSubData", BoundTo(target), target, size});
    Shared().real.bufferSubData(target, offset, size, data);
}

inline void DeleteBuffers(GLsizei n, const GLuint* buffers)
{
    ++Shared().calls.byName["glDeleteBuffers"];
    // GL resets the binding of a deleted buffer to 0, and the tracked one has to follow: with 5
    // bound, deleting {3, 5} leaves 0.
    for (GLsizei i = 0; i < n; ++i)
        if (buffers[i] == Shared().arrayBuffer)
            Shared().arrayBuffer = 0;
    Shared().real.deleteBuffers(n, buffers);
}

struct Entry
{
    const char* name;
    void* address;
};

// The unnamed parameter serves only to let the compiler deduce R and A from the member's type. The
// name is stored before the address is handed out, so a wrapper reached through the table counts
// under its proper name.
template <auto Member, class R, class... A> Entry Wrap(const char* name, R (*platform::GlesApi::*)(A...))
{
    g_Name<Member> = name;
    return {name, reinterpret_cast<void*>(&Counted<Member, R, A...>)};
}

// Passes the member twice, as template argument and as value, so a table row needs only the member
// and its GL name.
template <auto Member> Entry Wrap(const char* name)
{
    return Wrap<Member>(name, Member);
}

inline const std::vector<Entry>& Entries()
{
    using platform::GlesApi;
    // Building this list, once, is also what fills the g_Name strings. The order of rows does not
    // matter, as Loader searches by name; a function that needs more than counting gets a row with
    // its own wrapper.
    static const std::vector<Entry> entries = {
        Wrap<&GlesApi::activeTexture>("glActiveTexture"),
        Wrap<&GlesApi::attachShader>("glAttachShader"),
        {"glBindBuffer", reinterpret_cast<void*>(&BindBuffer)},
        Wrap<&GlesApi::bindTexture>("glBindTexture"),
        Wrap<&GlesApi::bindVertexArray>("glBindVertexArray"),
        Wrap<&GlesApi::blendFuncSeparate>("glBlendFuncSeparate"),
        {"glBufferData", reinterpret_cast<void*>(&BufferData)},
        {"glBufferSubData", reinterpret_cast<void*>(&BufferSubData)},
        Wrap<&GlesApi::clear>("glClear"),
        Wrap<&GlesApi::clearColor>("glClearColor"),
        Wrap<&GlesApi::clearDepthf>("glClearDepthf"),
        Wrap<&GlesApi::compileShader>("glCompileShader"),
        Wrap<&GlesApi::createProgram>("glCreateProgram"),
        Wrap<&GlesApi::createShader>("glCreateShader"),
        Wrap<&GlesApi::cullFace>("glCullFace"),
        {"glDeleteBuffers", reinterpret_cast<void*>(&DeleteBuffers)},
        Wrap<&GlesApi::deleteProgram>("glDeleteProgram"),
        Wrap<&GlesApi::deleteShader>("glDeleteShader"),
        Wrap<&GlesApi::deleteTextures>("glDeleteTextures"),
        Wrap<&GlesApi::deleteVertexArrays>("glDeleteVertexArrays"),
        Wrap<&GlesApi::depthFunc>("glDepthFunc"),
        Wrap<&GlesApi::depthMask>("glDepthMask"),
        Wrap<&GlesApi::disable>("glDisable"),
        Wrap<&GlesApi::drawArrays>("glDrawArrays"),
        Wrap<&GlesApi::drawElementsInstanced>("glDrawElementsInstanced"),
        Wrap<&GlesApi::enable>("glEnable"),
        Wrap<&GlesApi::enableVertexAttribArray>("glEnableVertexAttribArray"),
        Wrap<&GlesApi::finish>("glFinish"),
        Wrap<&GlesApi::frontFace>("glFrontFace"),
        Wrap<&GlesApi::genBuffers>("glGenBuffers"),
        Wrap<&GlesApi::generateMipmap>("glGenerateMipmap"),
        Wrap<&GlesApi::genTextures>("glGenTextures"),
        Wrap<&GlesApi::genVertexArrays>("glGenVertexArrays"),
        Wrap<&GlesApi::getError>("glGetError"),
        Wrap<&GlesApi::getIntegerv>("glGetIntegerv"),
        Wrap<&GlesApi::getProgramInfoLog>("glGetProgramInfoLog"),
        Wrap<&GlesApi::getProgramiv>("glGetProgramiv"),
        Wrap<&GlesApi::getShaderInfoLog>("glGetShaderInfoLog"),
        Wrap<&GlesApi::getShaderiv>("glGetShaderiv"),
        Wrap<&GlesApi::getString>("glGetString"),
        Wrap<&GlesApi::getUniformLocation>("glGetUniformLocation"),
        Wrap<&GlesApi::linkProgram>("glLinkProgram"),
        Wrap<&GlesApi::pixelStorei>("glPixelStorei"),
        Wrap<&GlesApi::readPixels>("glReadPixels"),
        Wrap<&GlesApi::shaderSource>("glShaderSource"),
        Wrap<&GlesApi::texImage2D>("glTexImage2D"),
        Wrap<&GlesApi::texParameteri>("glTexParameteri"),
        Wrap<&GlesApi::uniform1f>("glUniform1f"),
        Wrap<&GlesApi::uniform1i>("glUniform1i"),
        Wrap<&GlesApi::uniform3f>("glUniform3f"),
        Wrap<&GlesApi::uniformMatrix4fv>("glUniformMatrix4fv"),
        Wrap<&GlesApi::useProgram>("glUseProgram"),
        Wrap<&GlesApi::vertexAttrib4f>("glVertexAttrib4f"),
        Wrap<&GlesApi::vertexAttribDivisor>("glVertexAttribDivisor"),
        Wrap<&GlesApi::vertexAttribPointer>("glVertexAttribPointer"),
        Wrap<&GlesApi::viewport>("glViewport"),
        Wrap<&GlesApi::bindFramebuffer>("glBindFramebuffer"),
        Wrap<&GlesApi::checkFramebufferStatus>("glCheckFramebufferStatus"),
        Wrap<&GlesApi::deleteFramebuffers>("glDeleteFramebuffers"),
        Wrap<&GlesApi::framebufferTexture2D>("glFramebufferTexture2D"),
        Wrap<&GlesApi::genFramebuffers>("glGenFramebuffers"),
        Wrap<&GlesApi::polygonOffset>("glPolygonOffset"),
        Wrap<&GlesApi::uniform2f>("glUniform2f"),
    };
    return entries;
}
} // namespace gles_test::detail

namespace gles_test
{
inline bool CountingGl::Start(platform::GlProcLoader real, std::string& error)
{
    Reset();
    // Replaces the functions the wrappers forward to; the addresses Loader gives out stay the
    // same.
    return detail::Shared().real.Load(real, error);
}

inline void* CountingGl::Loader(const char* name)
{
    // Compares the text of the names, not their pointers, so name must be a valid C string.
    for (const detail::Entry& e : detail::Entries())
        if (std::string(e.name) == name)
            return e.address;
    return nullptr; // a function the drawer needs and this table lacks: its Initialise names it
}

// Returns the live record, not a snapshot: it goes on growing with later calls, so copy it to
// compare two frames.
inline const GlCalls& CountingGl::Calls()
{
    return detail::Shared().calls;
}

inline void CountingGl::Reset()
{
    // Assigns in place, so a reference from Calls stays valid and reads empty, while references to
    // single uploads do not survive.
    detail::Shared().calls = GlCalls{};
}
} // namespace gles_test
