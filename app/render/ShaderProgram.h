#pragma once
#include <string>
#include <unordered_map>

#include "app/render/Gl.h"

namespace hl {

// A linked vertex + fragment program. The sources are the bodies; the
// version line for the context (desktop core or ES) is put in front.
// A shader that does not compile or link throws std::runtime_error with the
// driver's log: a broken shader is a build fault, not something to run with.
class ShaderProgram {
public:
    ShaderProgram(const char* vertexBody, const char* fragmentBody, const char* what);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name);
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace hl
