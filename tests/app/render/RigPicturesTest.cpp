// Side views of every truck of the shipped play scene hitched to each of its
// trailer looks, standing on a pad: the wheels on the road under their
// arches, the trailer's nose on the fifth wheel.
#include "engine/render/Camera.h"
#include "tests/app/render/WindowTestSupport.h"
#include "tests/app/rigs/RealRig.h"

namespace hl {
namespace {

using RigPicturesTest = test::WindowFixture;

TEST_F(RigPicturesTest, EachHitchedRigFromTheSide) {
    test::RealRig rig;
    World& w = rig.world();
    // Nothing but the rig: the HUD and the game's own cameras stay out.
    for (Canvas* c : w.findAll<Canvas>()) c->gameObject().setActive(false);
    for (Camera* c : w.findAll<Camera>()) c->setEnabled(false);
    GameObject& eye = w.createObject("RigCamera");
    eye.tag = "MainCamera";
    Camera& camera = eye.addComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Skybox;
    camera.depth = 50;
    camera.fieldOfView = 35;
    open(800, 300);
    for (int truck = 0; truck < test::RealRig::kTrucks; ++truck) {
        for (int look = 0; look < test::RealRig::kLooks; ++look) {
            std::string name = "rig-truck" + std::to_string(truck) + "-trailer" + std::to_string(look);
            SCOPED_TRACE(name);
            rig.use(truck, look);
            // From the truck's left, level with the fifth wheel, the whole
            // rig in view.
            Vec3 p = rig.truckObject->transform().position();
            eye.transform().setPosition(p + Vec3{-17, 2.0f, -5.0f});
            eye.transform().setEulerAngles({0, 90, 0});
            w.tick(1.0 / 60);
            expectLooksLike(name, shoot(w));
        }
    }
}

}  // namespace
}  // namespace hl
