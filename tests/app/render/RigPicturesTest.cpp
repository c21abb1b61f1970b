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

// The back of each hitched trailer is one clean face from near and far,
// low and high: no speckles of another surface fighting it for the pixels.
TEST_F(RigPicturesTest, TheTrailersBackIsCleanFromEveryDistance) {
    test::RealRig rig;
    World& w = rig.world();
    for (Canvas* c : w.findAll<Canvas>()) c->gameObject().setActive(false);
    for (Camera* c : w.findAll<Camera>()) c->setEnabled(false);
    GameObject& eye = w.createObject("RigCamera");
    eye.tag = "MainCamera";
    Camera& camera = eye.addComponent<Camera>();
    camera.clearFlags = CameraClearFlags::Skybox;
    camera.depth = 50;
    for (int look = 0; look < test::RealRig::kLooks; ++look) {
        rig.use(look, look);
        const Transform& t = rig.trailerObject->transform();
        std::vector<MeshRenderer*> parts = rig.drawnShape(*rig.trailerObject);
        // The middle of the back face: where a ray along the trailer from
        // behind first meets it.
        Vec3 back = t.transformPoint({0, 2.4f, -40});
        float d = test::RealRig::drawnHit(parts, back, t.forward());
        ASSERT_TRUE(std::isfinite(d));
        Vec3 face = back + t.forward() * d;
        for (float distance : {6.0f, 22.0f, 45.0f, 90.0f}) {
            for (float height : {0.0f, 6.0f}) {
                SCOPED_TRACE(::testing::Message()
                             << "look " << look << ", " << distance << " m behind, " << height << " m up");
                Vec3 at = face - t.forward() * distance + Vec3{0, height, 0};
                eye.transform().setPositionAndRotation(at, Quat::lookRotation(face - at, Vec3::up()));
                w.tick(1.0 / 60);
                Screenshot::Image img = shoot(w);
                // A patch of the face round its middle, half a metre each way.
                float pxPerMetre = kHeight / 2.0f / std::tan(camera.fieldOfView / 2 * Quat::kDegToRad) /
                                   Vec3::distance(at, face);
                int half = std::max(1, int(0.5f * pxPerMetre));
                auto centre = test::pixel(img, kWidth / 2, kHeight / 2);
                int worst = 0;
                for (int y = kHeight / 2 - half; y <= kHeight / 2 + half; ++y)
                    for (int x = kWidth / 2 - half; x <= kWidth / 2 + half; ++x)
                        for (int c = 0; c < 3; ++c)
                            worst = std::max(worst, std::abs(test::pixel(img, x, y)[c] - centre[c]));
                EXPECT_LE(worst, 8) << "the back face is speckled";
            }
        }
    }
}

}  // namespace
}  // namespace hl
