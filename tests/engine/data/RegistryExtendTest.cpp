/*
 * Registers Split with one field and one method, adds the other two members through extend, then
 * calls both methods by name to show that old and new members work together. Extending a type that
 * was not registered first throws ConfigError.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/Registry.h"

namespace hl {
namespace {

class Split : public Behaviour {
public:
    int a = 0, b = 0;
    void First() { ++a; }
    void Second(int n) { b += n; }
    static void reflect(TypeBuilder<Split>& t) {
        // b and Second are left out here, so finding them later proves that extend supplied them.
        t.field("a", &Split::a);
        t.method("First", &Split::First);
    }
};
class NeverRegistered : public Behaviour {};

TEST(RegistryExtend, AddsBesideWhatIsThereAndRefusesAnUnknownType) {
    registerEngineTypes();
    Registry::get().component<Split, Behaviour>("Split");
    Registry::get().extend<Split>().field("b", &Split::b).method("Second", &Split::Second);

    const TypeInfo* t = Registry::get().find("Split");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->field("a"), nullptr);
    EXPECT_NE(t->field("b"), nullptr);
    Split s;
    Registry::call(s, "First");
    Registry::call(s, "Second", Arg{4});
    EXPECT_EQ(s.a, 1);
    EXPECT_EQ(s.b, 4);

    EXPECT_THROW(Registry::get().extend<NeverRegistered>(), ConfigError);
}

}  // namespace
}  // namespace hl
