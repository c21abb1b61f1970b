#pragma once
// The OpenGL entry points the renderer uses. Desktops get a 3.3 core
// context; phones an ES 3.0 one. The shaders are written once for both and
// get their version line from shaderHeader().
#if defined(HAULAGE_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace hl::gl {

inline const char* shaderHeader() {
// NOPERSPECTIVE: OpenGL ES 3.0 has no noperspective qualifier; where it is
// used (a pass whose corners all have w = 1) plain interpolation is the same.
#if defined(HAULAGE_GLES)
    return "#version 300 es\nprecision highp float;\n#define NOPERSPECTIVE\n";
#else
    return "#version 330 core\n#define NOPERSPECTIVE noperspective\n";
#endif
}

}  // namespace hl::gl
