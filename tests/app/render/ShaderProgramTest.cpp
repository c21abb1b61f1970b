#include <memory>
#include <stdexcept>
#include <string>

#include "app/render/ShaderProgram.h"
#include "tests/app/render/WindowTestSupport.h"

namespace hl {
namespace {

using ShaderProgramTest = test::WindowFixture;

const char* kVertex =
    "layout(location = 0) in vec3 a_position;\nout vec3 v_colour;\n"
    "void main() { v_colour = a_position; gl_Position = vec4(a_position, 1.0); }\n";
const char* kFragment = "in vec3 v_colour;\nout vec4 o_colour;\nvoid main() { o_colour = vec4(v_colour, 1.0); }\n";

// A shader that does not build says which program, which stage and the
// driver's own words; a good one builds.
TEST_F(ShaderProgramTest, AFaultNamesTheProgramTheStageAndTheDriversLog) {
    EXPECT_NO_THROW(ShaderProgram(kVertex, kFragment, "tint"));
    struct Case {
        const char* what;
        const char* vertex;
        const char* fragment;
        const char* says;
    };
    const Case cases[] = {
        {"vertex", "void main() { gl_Position = vec4(oops); }\n", kFragment, "tint vertex shader does not compile: "},
        {"fragment", kVertex, "out vec4 o_colour;\nvoid main() { o_colour = 1.0 +; }\n",
         "tint fragment shader does not compile: "},
        // Each stage compiles alone; a stage without main() only fails the link.
        {"link", kVertex, "out vec4 o_colour;\nvoid paint() { o_colour = vec4(1.0); }\n",
         "tint program does not link: "},
    };
    for (const Case& c : cases) {
        std::string m;
        try {
            ShaderProgram p(c.vertex, c.fragment, "tint");
        } catch (const std::runtime_error& e) {
            m = e.what();
        }
        ASSERT_EQ(m.rfind(c.says, 0), 0u) << c.what << ": " << m;
        EXPECT_GT(m.size(), std::string(c.says).size()) << c.what << ": the driver's log is missing";
    }
}

}  // namespace
}  // namespace hl
