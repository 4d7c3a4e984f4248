#pragma once
// 4x4 matrices: 16 floats, row-major, points as row vectors (p x M), so
// A x B applies A first. Projections are left-handed with depth 0..1.

#include <cstdint>

struct Matrix4 {
    float m[16];
};

// Degrees to radians with the single-precision factor every caller shares.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

void MatrixIdentity(Matrix4& out);
// `out` must be distinct from both inputs.
void MatrixMultiply(Matrix4& out, const Matrix4& a, const Matrix4& b);
// `out` may be `a` (never `b`).
void MatrixMultiplyInPlace(Matrix4& out, const Matrix4& a, const Matrix4& b);
void BuildLookAtMatrix(Matrix4& out, const float eye[3], const float target[3], const float up[3]);
void BuildOrthoMatrix(Matrix4& out, float width, float height, float znear, float zfar);
void BuildPerspectiveMatrix(Matrix4& out, float width, float height, float znear, float zfar);
void BuildPerspectiveFovMatrix(Matrix4& out, float fovY, float aspect, float znear, float zfar);
void BuildRotationZMatrix(Matrix4& out, float degrees);
// Translation, rotations in degrees and scales composed as matrix_build does.
void BuildTransformMatrix(Matrix4& out, float x, float y, float z, float xrot, float yrot, float zrot,
    float xscale, float yscale, float zscale);
