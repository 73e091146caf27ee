// ShaderProgram: one linked GLSL ES 3.00 program, built from its vertex and fragment sources, with its
// uniforms looked up by name.
#pragma once

#include "platform/gles/GlesApi.h"

#include <string>

namespace platform
{
class ShaderProgram
{
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with the compiler's or linker's words in `error`. `name` labels them.
    bool Build(const GlesApi& gl, const char* name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    // Deletes the program (the context must be current); safe when nothing was built.
    void Release(const GlesApi& gl);

    GLuint Id() const { return m_Program; }
    // -1 when the program has no such active uniform (GL ignores writes to -1).
    GLint Uniform(const GlesApi& gl, const char* name) const;

private:
    GLuint m_Program = 0;
};
} // namespace platform
