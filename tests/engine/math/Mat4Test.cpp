/*
 * Builds matrices from poses and checks them by what they do: inverses must cancel the original,
 * and trs, products and lookAt must send points where the quaternion or hand-worked coordinates
 * say. The helpers use EXPECT_NEAR on each component, so one failing entry is reported and the
 * rest are still compared.
 */
#include <gtest/gtest.h>

#include "engine/math/Mat4.h"

namespace hl {
namespace {

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void expectIdentity(const Mat4& m, float tol = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.at(r, c), r == c ? 1.0f : 0.0f, tol) << r << "," << c;
}

struct Pose {
    Vec3 t;
    Vec3 euler;
    Vec3 s;
};

TEST(Mat4Test, InverseUndoesPosesAndMatchesTheRigidInverse) {
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{10, -2, 5}, {0, 90, 0}, {1, 1, 1}},
        {{3, 4, 5}, {30, 45, 60}, {2, 0.5f, 3}},
        {{-100, 0.25f, 7}, {-80, 190, 5}, {0.1f, 10, 1}},
    };
    for (const Pose& p : poses) {
        Quat q = Quat::euler(p.euler);
        Mat4 m = Mat4::trs(p.t, q, p.s);
        bool ok = false;
        Mat4 inv = m.inverse(&ok);
        ASSERT_TRUE(ok);
        expectIdentity(inv * m);
        // Both orders are checked, since a faulty inverse of an unevenly scaled pose could cancel
        // on one side only.
        expectIdentity(m * inv);
        // A pose through the matrix lands where the quaternion puts it.
        Vec3 local{1, 2, 3};
        expectNear(m.transformPoint(local), q * local.scaled(p.s) + p.t, 1e-3f);
        // Without scale, the cheap inverse is the exact one.
        Mat4 rigid = Mat4::trs(p.t, q, Vec3::one());
        Mat4 a = Mat4::rigidInverse(p.t, q), b = rigid.inverse();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << i;
    }
}

TEST(Mat4Test, ASingularMatrixHasNoInverse) {
    // Starts true so that only the call itself can make it false.
    bool ok = true;
    // Zero scale on y flattens space: the determinant is 1 * 0 * 1 = 0.
    Mat4 inv = Mat4::scale({1, 0, 1}).inverse(&ok);
    EXPECT_FALSE(ok);
    // With tolerance 0 the fallback must be exactly the identity.
    expectIdentity(inv, 0);
}

TEST(Mat4Test, ProductsComposeInOrderAndLookAtPutsTheTargetAhead) {
    Mat4 a = Mat4::translation({1, 2, 3});
    Mat4 b = Mat4::rotation(Quat::euler(0, 90, 0));
    Vec3 p{0, 0, 1};
    expectNear((a * b).transformPoint(p), a.transformPoint(b.transformPoint(p)));
    expectNear((a * b).transformPoint(p), {2, 2, 3});  // yaw 90 turns forward into +x, then moved

    Mat4 view = Mat4::lookAt({5, 5, 5}, {5, 5, 15});
    // The target is 10 along +z from the eye, so view space looks down +z.
    expectNear(view.transformPoint({5, 5, 15}), {0, 0, 10});
    Mat4 tilted = Mat4::lookAt({0, 10, 0}, {10, 0, 10});
    Vec3 v = tilted.transformPoint({10, 0, 10});
    // The target keeps its distance: sqrt(300), about 17.3, all of it on z.
    expectNear(v, {0, 0, Vec3(10, -10, 10).length()});
}

}  // namespace
}  // namespace hl
