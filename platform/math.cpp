/*
 * Builds rotation and scale matrices from degrees and combines, inverts and compares them. The
 * builders start from the identity that a new Mat3 holds and overwrite only the entries their axis
 * or scale affects. Vectors are multiplied as columns on the right.
 */
#include "platform/math.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Exact values for the quarter turns the game uses, so that headings compare equal.
void sincosDeg(float deg, float& s, float& c) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line, which
    // hits the exact case.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r == 0.0f) { s = 0; c = 1; return; }
    if (r == 90.0f) { s = 1; c = 0; return; }
    if (r == 180.0f) { s = 0; c = -1; return; }
    if (r == 270.0f) { s = -1; c = 0; return; }
    s = std::sin(r * kDegToRad);
    c = std::cos(r * kDegToRad);
}
}  // namespace

// A positive angle turns y towards z: 90 degrees takes (0, 1, 0) to (0, 0, 1).
Mat3 Mat3::rotX(float deg) {
    float s, c; sincosDeg(deg, s, c);
    Mat3 r; r.m[1][1] = c; r.m[1][2] = -s; r.m[2][1] = s; r.m[2][2] = c; return r;
}
// The minus sign sits in the lower left here, unlike the other two axes, so that 90 degrees takes
// z to x.
Mat3 Mat3::rotY(float deg) {
    float s, c; sincosDeg(deg, s, c);
    Mat3 r; r.m[0][0] = c; r.m[0][2] = s; r.m[2][0] = -s; r.m[2][2] = c; return r;
}
Mat3 Mat3::rotZ(float deg) {
    float s, c; sincosDeg(deg, s, c);
    Mat3 r; r.m[0][0] = c; r.m[0][1] = -s; r.m[1][0] = s; r.m[1][1] = c; return r;
}
Mat3 Mat3::scale(Vec3 s) {
    Mat3 r; r.m[0][0] = s.x; r.m[1][1] = s.y; r.m[2][2] = s.z; return r;
}
// The right-hand matrix acts first on a vector; fromEuler depends on this order.
Mat3 Mat3::operator*(const Mat3& o) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float v = 0;
            for (int k = 0; k < 3; ++k) v += m[i][k] * o.m[k][j];
            r.m[i][j] = v;
        }
    return r;
}
Vec3 Mat3::operator*(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}
// Equals the inverse for a pure rotation, but not once scale is mixed in.
Mat3 Mat3::transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}
// Divides the matrix of cofactors, transposed, by the determinant.
Mat3 Mat3::inverse() const {
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    // A matrix that flattens space has no inverse and yields all zeros. The test is on the
    // determinant, so a uniform scale of 0.00001, with determinant 1e-15, counts as flat too.
    if (std::fabs(det) < 1e-12f) return Mat3::scale({0, 0, 0});
    float inv = 1.0f / det;
    Mat3 r;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    // Row and column are swapped against the source minor, and the cofactor's minus sign is folded
    // into the order of the subtraction.
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    return r;
}
// Compares within a tolerance to absorb rounding, so two matrices each equal to a third may still
// differ from one another.
bool Mat3::operator==(const Mat3& o) const {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (std::fabs(m[i][j] - o.m[i][j]) > 1e-5f) return false;
    return true;
}
