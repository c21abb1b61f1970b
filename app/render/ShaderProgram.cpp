/*
 * Builds a GL program from two shader bodies and remembers where its uniforms are. Each body is
 * compiled behind the shared header, both are linked, and the shader objects are then dropped so
 * that only the program is kept. A failure at either stage frees the GL objects made so far and
 * throws with the driver's log.
 */
#include "app/render/ShaderProgram.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hl {
namespace {

// Nothing when a shader compiled or a program linked (`status` says which);
// the driver's log when not. Shaders and programs are read alike, each
// through its own pair of calls.
template <class GetParameter, class GetLog>
std::optional<std::string> failureLog(GLuint id, GLenum status, GetParameter getParameter, GetLog getLog) {
    GLint ok = 0;
    getParameter(id, status, &ok);
    if (ok) return std::nullopt;
    GLint len = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &len);
    // The length counts the closing zero. At least one zeroed byte is kept, so a driver without a
    // log gives an empty string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    getLog(id, len, nullptr, log.data());
    return std::string(log.data());
}

GLuint compile(GLenum kind, const char* body, const char* what) {
    GLuint s = glCreateShader(kind);
    const char* parts[2] = {gl::shaderHeader(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    if (auto log = failureLog(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog)) {
        glDeleteShader(s);
        throw std::runtime_error(std::string(what) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                                 " shader does not compile: " + *log);
    }
    return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexBody, const char* fragmentBody, const char* what) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, what);
    GLuint fs = 0;
    // A constructor that throws gets no destructor call, so the finished vertex shader has to be
    // freed here when the fragment shader fails.
    try {
        fs = compile(GL_FRAGMENT_SHADER, fragmentBody, what);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (auto log = failureLog(program_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog)) {
        glDeleteProgram(program_);
        program_ = 0;
        throw std::runtime_error(std::string(what) + " program does not link: " + *log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

// Asks the driver once per name. A name the program lacks is kept as -1 too, which the glUniform
// calls ignore.
GLint ShaderProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace hl
