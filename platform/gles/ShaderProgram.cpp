// ShaderProgram: compiling, linking and reporting shader problems.
#include "platform/gles/ShaderProgram.h"

#include <vector>

namespace platform
{
namespace
{
std::string ShaderLog(const GlesApi& gl, GLuint shader)
{
    GLint length = 0;
    gl.getShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length, so a 10-character log reports 11 and fits
    // exactly. With no log the length is 0, and the single zeroed byte reads as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl.getShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(const GlesApi& gl, GLuint program)
{
    GLint length = 0;
    gl.getProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl.getProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// On success the caller owns the returned shader object; on failure the result is 0, `error` is
// filled and nothing is left to delete.
GLuint Compile(const GlesApi& gl, GLenum stage, const char* source, const std::string& label,
               std::string& error)
{
    GLuint shader = gl.createShader(stage);
    gl.shaderSource(shader, 1, &source, nullptr);
    gl.compileShader(shader);
    GLint ok = GL_FALSE;
    gl.getShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    // The log belongs to the shader object, so it is read before the delete below.
    error =
        label + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + ShaderLog(gl, shader);
    gl.deleteShader(shader);
    return 0;
}
} // namespace

bool ShaderProgram::Build(const GlesApi& gl, const char* name, const char* vertexSource,
                          const char* fragmentSource, std::string& error)
{
    // A rebuild drops the old program first, so a failed Build leaves Id() at 0 rather than at the
    // earlier program.
    Release(gl);
    GLuint vertex = Compile(gl, GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vertex)
        return false;
    GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fragment)
    {
        // The vertex shader has already compiled and no program holds it yet, so it would leak
        // here.
        gl.deleteShader(vertex);
        return false;
    }
    m_Program = gl.createProgram();
    gl.attachShader(m_Program, vertex);
    gl.attachShader(m_Program, fragment);
    gl.linkProgram(m_Program);
    // The program keeps what it needs; the shader objects can go now.
    gl.deleteShader(vertex);
    // Both shaders are still attached, so GL only marks them for deletion and frees them with the
    // program.
    gl.deleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.getProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return true;
    // Release zeroes m_Program, so the link log has to be fetched before it.
    error = std::string(name) + " program: " + ProgramLog(gl, m_Program);
    Release(gl);
    return false;
}

void ShaderProgram::Release(const GlesApi& gl)
{
    if (!m_Program)
        return;
    gl.deleteProgram(m_Program);
    // With the id back at 0, a second Release returns early.
    m_Program = 0;
}

GLint ShaderProgram::Uniform(const GlesApi& gl, const char* name) const
{
    // Nothing is cached: each call asks GL, and locations obtained before a rebuild must be looked
    // up again.
    return gl.getUniformLocation(m_Program, name);
}
} // namespace platform
