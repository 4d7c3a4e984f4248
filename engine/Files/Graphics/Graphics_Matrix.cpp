#include "engine/Files/Graphics/Graphics_Matrix.h"

#include <cmath>
#include <cstring>

namespace {

void normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Exact comparisons on purpose: a NaN parameter passes and poisons the result.
bool is_degenerate(float first, float second, float znear, float zfar)
{
    return first == 0.0f || second == 0.0f || znear == zfar;
}

}

void MatrixIdentity(Matrix4& out)
{
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = out.m[5] = out.m[10] = out.m[15] = 1.0f;
}

void MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r * 4 + c] = a.m[r * 4 + 0] * b.m[0 + c] + a.m[r * 4 + 1] * b.m[4 + c]
                + a.m[r * 4 + 2] * b.m[8 + c] + a.m[r * 4 + 3] * b.m[12 + c];
}

void MatrixMultiplyInPlace(Matrix4& out, const Matrix4& a, const Matrix4& b)
{
    for (int r = 0; r < 4; ++r) {
        const float row[4] = { a.m[r * 4], a.m[r * 4 + 1], a.m[r * 4 + 2], a.m[r * 4 + 3] };
        for (int c = 0; c < 4; ++c)
            out.m[r * 4 + c] = row[0] * b.m[0 + c] + row[1] * b.m[4 + c] + row[2] * b.m[8 + c] + row[3] * b.m[12 + c];
    }
}

void BuildLookAtMatrix(Matrix4& out, const float eye[3], const float target[3], const float up[3])
{
    float f[3] = { target[0] - eye[0], target[1] - eye[1], target[2] - eye[2] };
    normalise(f);
    float u0[3] = { up[0], up[1], up[2] };
    normalise(u0);
    float r[3];
    cross(r, u0, f);
    normalise(r);
    float u[3];
    cross(u, f, r);
    normalise(u);
    const float values[16] = {
        r[0], u[0], f[0], 0.0f,
        r[1], u[1], f[1], 0.0f,
        r[2], u[2], f[2], 0.0f,
        -dot(r, eye), -dot(u, eye), -dot(f, eye), 1.0f,
    };
    std::memcpy(out.m, values, sizeof(values));
}

void BuildOrthoMatrix(Matrix4& out, float width, float height, float znear, float zfar)
{
    MatrixIdentity(out);
    if (is_degenerate(width, height, znear, zfar))
        return;
    out.m[0] = 2.0f / width;
    out.m[5] = 2.0f / height;
    out.m[10] = 1.0f / (zfar - znear);
    out.m[14] = znear / (znear - zfar);
}

void BuildPerspectiveMatrix(Matrix4& out, float width, float height, float znear, float zfar)
{
    MatrixIdentity(out);
    if (is_degenerate(width, height, znear, zfar))
        return;
    out.m[0] = 2.0f * znear / width;
    out.m[5] = 2.0f * znear / height;
    out.m[10] = zfar / (zfar - znear);
    out.m[11] = 1.0f;
    out.m[14] = -znear * zfar / (zfar - znear);
    out.m[15] = 0.0f;
}

void BuildPerspectiveFovMatrix(Matrix4& out, float fovY, float aspect, float znear, float zfar)
{
    MatrixIdentity(out);
    if (is_degenerate(fovY, aspect, znear, zfar))
        return;
    const float ys = 1.0f / std::tan(fovY * 0.5f);
    std::memset(out.m, 0, sizeof(out.m));
    out.m[0] = ys / aspect;
    out.m[5] = ys;
    out.m[10] = zfar / (zfar - znear);
    out.m[11] = 1.0f;
    out.m[14] = -znear * zfar / (zfar - znear);
}

void BuildRotationZMatrix(Matrix4& out, float degrees)
{
    const float a = degrees * DEGREES_TO_RADIANS;
    const float s = std::sin(a);
    const float c = std::cos(a);
    MatrixIdentity(out);
    out.m[0] = c;
    out.m[1] = -s;
    out.m[4] = s;
    out.m[5] = c;
}

void BuildTransformMatrix(Matrix4& out, float x, float y, float z, float xrot, float yrot, float zrot,
    float xscale, float yscale, float zscale)
{
    const float ax = -xrot * DEGREES_TO_RADIANS;
    const float ay = -yrot * DEGREES_TO_RADIANS;
    const float az = -zrot * DEGREES_TO_RADIANS;
    const float sx = std::sin(ax), cx = std::cos(ax);
    const float sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    const float values[16] = {
        (cz * cy - sx * sz * sy) * xscale, (sz * cy + sx * cz * sy) * yscale, -sy * cx * zscale, 0.0f,
        -sz * cx * xscale, cz * cx * yscale, sx * zscale, 0.0f,
        (sx * sz * cy + cz * sy) * xscale, (-sx * cz * cy + sz * sy) * yscale, cy * cx * zscale, 0.0f,
        x, y, z, 1.0f,
    };
    std::memcpy(out.m, values, sizeof(values));
}
