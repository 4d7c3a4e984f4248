#include "engine/Files/Graphics/Graphics_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

Matrix4 identity()
{
    Matrix4 m;
    MatrixIdentity(m);
    return m;
}

void expect_matrix(const Matrix4& got, const float (&want)[16], float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want[i], tolerance) << "element " << i;
}

}

TEST(GraphicsMatrix, ProjectionsWithDegenerateInputAreIdentity)
{
    struct Case {
        const char* name;
        float a, b, n, f;
    };
    const Case cases[] = {
        { "zero width", 0, 600, 0, 1 },
        { "zero height", 800, 0, 0, 1 },
        { "near equals far", 800, 600, 5, 5 },
    };
    const Matrix4 id = identity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix4 m;
        BuildOrthoMatrix(m, c.a, c.b, c.n, c.f);
        EXPECT_EQ(std::memcmp(m.m, id.m, sizeof m.m), 0);
        BuildPerspectiveMatrix(m, c.a, c.b, c.n, c.f);
        EXPECT_EQ(std::memcmp(m.m, id.m, sizeof m.m), 0);
        BuildPerspectiveFovMatrix(m, c.a, c.b, c.n, c.f);
        EXPECT_EQ(std::memcmp(m.m, id.m, sizeof m.m), 0);
    }
}

TEST(GraphicsMatrix, BuildersGiveTheKnownMatrices)
{
    Matrix4 m;
    BuildOrthoMatrix(m, 800, 600, 0, 1);
    expect_matrix(m, { 0.0025f, 0, 0, 0, 0, 1.0f / 300.0f, 0, 0, 0, 0, 1, 0, 0, 0, -0.0f, 1 }, 0.0f);
    EXPECT_TRUE(std::signbit(m.m[14]));

    BuildPerspectiveFovMatrix(m, 3.14159265f / 2.0f, 1.0f, 1.0f, 101.0f);
    EXPECT_NEAR(m.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(m.m[5], 1.0f, 1e-6f);
    EXPECT_EQ(m.m[11], 1.0f);
    EXPECT_EQ(m.m[15], 0.0f);

    BuildPerspectiveMatrix(m, 2, 4, 1, 3);
    expect_matrix(m, { 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0 }, 1e-6f);

    const float eye[3] = { 0, 0, 0 }, target[3] = { 0, 0, 1 }, up[3] = { 0, 1, 0 };
    BuildLookAtMatrix(m, eye, target, up);
    expect_matrix(m, { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }, 0.0f);

    BuildTransformMatrix(m, 0, 0, 0, 0, 0, 0, 2, 3, 4);
    expect_matrix(m, { 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1 }, 0.0f);
}

TEST(GraphicsMatrix, RotationAndProductsFollowRowVectors)
{
    Matrix4 r;
    BuildRotationZMatrix(r, 90.0f);
    // (1, 0, 0, 1) x R
    EXPECT_NEAR(r.m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(r.m[1], -1.0f, 1e-6f);

    // A x B applies A first: translate then scale doubles the translation.
    Matrix4 t = identity(), s = identity(), ts, in_place;
    t.m[12] = 5;
    s.m[0] = 2;
    MatrixMultiply(ts, t, s);
    EXPECT_EQ(ts.m[12], 10.0f);

    Matrix4 a, b;
    for (int i = 0; i < 16; ++i) {
        a.m[i] = float(i + 1);
        b.m[i] = float(16 - i) * 0.5f;
    }
    Matrix4 separate;
    MatrixMultiply(separate, a, b);
    in_place = a;
    MatrixMultiplyInPlace(in_place, in_place, b);
    EXPECT_EQ(std::memcmp(separate.m, in_place.m, sizeof separate.m), 0);
}
