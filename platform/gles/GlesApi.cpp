// GlesApi: filling the function table through the front-end's loader.
#include "platform/gles/GlesApi.h"

namespace platform
{
namespace
{
// Fills a table of GL function pointers by asking the loader for each one by name. Take handles
// one entry: it stores the address in the slot and, when that is null, writes an error naming the
// function and returns false. Load runs the drawing entries first and LoadShadowMap after them,
// both as chains of && over Take, so the first missing name ends the work and its message is the
// one the caller gets. After a failure the table may be partly filled, so its entries should be
// used only when Load returned true.
template <class F> bool Take(GlProcLoader loader, F& slot, const char* name, std::string& error)
{
    // F is deduced from the slot, so the cast fits whatever type the field has. The compiler
    // cannot check that the name belongs to that field; each pair has to be matched by hand.
    slot = reinterpret_cast<F>(loader(name));
    if (slot)
        return true;
    error = std::string("the GL context has no ") + name;
    return false;
}
} // namespace

// Relies on Load having tested the loader, since Take calls it unchecked. These entries are as
// compulsory as the drawing ones: a context without one of them fails the whole Load.
bool GlesApi::LoadShadowMap(GlProcLoader loader, std::string& error)
{
    return Take(loader, bindFramebuffer, "glBindFramebuffer", error) &&
           Take(loader, checkFramebufferStatus, "glCheckFramebufferStatus", error) &&
           Take(loader, deleteFramebuffers, "glDeleteFramebuffers", error) &&
           Take(loader, framebufferTexture2D, "glFramebufferTexture2D", error) &&
           Take(loader, genFramebuffers, "glGenFramebuffers", error) &&
           Take(loader, polygonOffset, "glPolygonOffset", error) &&
           Take(loader, uniform2f, "glUniform2f", error);
}

bool GlesApi::Load(GlProcLoader loader, std::string& error)
{
    // Tested first because Take calls the loader straight away.
    if (!loader)
    {
        error = "no GL function loader";
        return false;
    }
    // A function added to the struct needs a Take in one of the two chains, or its pointer stays
    // null. If glBindBuffer is missing, the two entries before it are set, error reads "the GL
    // context has no glBindBuffer", and the names after it are not asked for.
    const bool drawing =
        Take(loader, activeTexture, "glActiveTexture", error) &&
        Take(loader, attachShader, "glAttachShader", error) &&
        Take(loader, bindBuffer, "glBindBuffer", error) &&
        Take(loader, bindTexture, "glBindTexture", error) &&
        Take(loader, bindVertexArray, "glBindVertexArray", error) &&
        Take(loader, blendFuncSeparate, "glBlendFuncSeparate", error) &&
        Take(loader, bufferData, "glBufferData", error) &&
        Take(loader, bufferSubData, "glBufferSubData", error) && Take(loader, clear, "glClear", error) &&
        Take(loader, clearColor, "glClearColor", error) &&
        Take(loader, clearDepthf, "glClearDepthf", error) &&
        Take(loader, compileShader, "glCompileShader", error) &&
        Take(loader, createProgram, "glCreateProgram", error) &&
        Take(loader, createShader, "glCreateShader", error) && Take(loader, cullFace, "glCullFace", error) &&
        Take(loader, deleteBuffers, "glDeleteBuffers", error) &&
        Take(loader, deleteProgram, "glDeleteProgram", error) &&
        Take(loader, deleteShader, "glDeleteShader", error) &&
        Take(loader, deleteTextures, "glDeleteTextures", error) &&
        Take(loader, deleteVertexArrays, "glDeleteVertexArrays", error) &&
        Take(loader, depthFunc, "glDepthFunc", error) && Take(loader, depthMask, "glDepthMask", error) &&
        Take(loader, disable, "glDisable", error) && Take(loader, drawArrays, "glDrawArrays", error) &&
        Take(loader, drawElementsInstanced, "glDrawElementsInstanced", error) &&
        Take(loader, enable, "glEnable", error) &&
        Take(loader, enableVertexAttribArray, "glEnableVertexAttribArray", error) &&
        Take(loader, finish, "glFinish", error) && Take(loader, frontFace, "glFrontFace", error) &&
        Take(loader, genBuffers, "glGenBuffers", error) &&
        Take(loader, generateMipmap, "glGenerateMipmap", error) &&
        Take(loader, genTextures, "glGenTextures", error) &&
        Take(loader, genVertexArrays, "glGenVertexArrays", error) &&
        Take(loader, getError, "glGetError", error) && Take(loader, getIntegerv, "glGetIntegerv", error) &&
        Take(loader, getProgramInfoLog, "glGetProgramInfoLog", error) &&
        Take(loader, getProgramiv, "glGetProgramiv", error) &&
        Take(loader, getShaderInfoLog, "glGetShaderInfoLog", error) &&
        Take(loader, getShaderiv, "glGetShaderiv", error) && Take(loader, getString, "glGetString", error) &&
        Take(loader, getUniformLocation, "glGetUniformLocation", error) &&
        Take(loader, linkProgram, "glLinkProgram", error) &&
        Take(loader, pixelStorei, "glPixelStorei", error) &&
        Take(loader, readPixels, "glReadPixels", error) &&
        Take(loader, shaderSource, "glShaderSource", error) &&
        Take(loader, texImage2D, "glTexImage2D", error) &&
        Take(loader, texParameteri, "glTexParameteri", error) &&
        Take(loader, uniform1f, "glUniform1f", error) && Take(loader, uniform1i, "glUniform1i", error) &&
        Take(loader, uniform3f, "glUniform3f", error) &&
        Take(loader, uniformMatrix4fv, "glUniformMatrix4fv", error) &&
        Take(loader, useProgram, "glUseProgram", error) &&
        Take(loader, vertexAttrib4f, "glVertexAttrib4f", error) &&
        Take(loader, vertexAttribDivisor, "glVertexAttribDivisor", error) &&
        Take(loader, vertexAttribPointer, "glVertexAttribPointer", error) &&
        Take(loader, viewport, "glViewport", error);
    // When drawing is false LoadShadowMap is not run, so it cannot overwrite the error that names
    // the first missing function.
    return drawing && LoadShadowMap(loader, error);
}
} // namespace platform
