// Geometric value types: float and integer 2-D vectors, the helpers on angles
// and on plain arrays of float vectors.
// Plain, trivially copyable classes; default construction leaves fields unset.
// All float arithmetic is single precision with every intermediate rounded to
// float, so the same inputs give the same bits on every run.
// Rotation convention, everywhere in the engine: turning (x, y) by a radians
// gives (x cos a + y sin a, y cos a - x sin a); with y pointing down, (1, 0)
// turned by pi/2 becomes (0, -1).
#pragma once

#include <cmath>
#include <cstdint>

namespace ZRK {

struct IndexListNode;

// Cosine and sine of a float angle in radians, computed in double and rounded back to float.
// Pi and its multiples as the engine's single-precision constants.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

float CosF(float angle);
float SinF(float angle);

class VectorF {
public:
    float mX;
    float mY;

    VectorF() = default;
    VectorF(float x, float y) : mX(x), mY(y) {}

    VectorF operator-() const { return VectorF(-mX, -mY); }
    VectorF operator+(const VectorF& o) const { return VectorF(mX + o.mX, mY + o.mY); }
    VectorF operator-(const VectorF& o) const { return VectorF(mX - o.mX, mY - o.mY); }
    VectorF operator*(const VectorF& o) const { return VectorF(mX * o.mX, mY * o.mY); }
    VectorF operator/(const VectorF& o) const { return VectorF(mX / o.mX, mY / o.mY); }
    VectorF operator+(float s) const { return VectorF(mX + s, mY + s); }
    VectorF operator-(float s) const { return VectorF(mX - s, mY - s); }
    VectorF operator*(float s) const { return VectorF(mX * s, mY * s); }
    VectorF operator/(float s) const { return VectorF(mX / s, mY / s); }
    bool operator==(const VectorF& o) const { return mX == o.mX && mY == o.mY; }

    // sqrt(x² + y²).
    float GetLength() const { return std::sqrt(mX * mX + mY * mY); }
    // x² + y².
    float GetLengthSquared() const { return mX * mX + mY * mY; }
    // Length of b - a.
    static float Distance(const VectorF& a, const VectorF& b) { return (b - a).GetLength(); }
    // atan2(y, x) in radians.
    float GetAngle() const;
    // True when both components are exactly 0.
    bool IsZero() const { return mX == 0.0f && mY == 0.0f; }
    // Scales to length 1 by multiplying with 1/length; a zero vector becomes (1, 0).
    void MakeUnit() { MakeUnitGetInverseLength(); }
    // As MakeUnit, returning the factor used (1/length), or 0 for a zero vector.
    float MakeUnitGetInverseLength() {
        const float length = GetLength();
        if (length == 0.0f) {
            mX = 1.0f;
            mY = 0.0f;
            return 0.0f;
        }
        const float inverse = 1.0f / length;
        mX = mX * inverse;
        mY = mY * inverse;
        return inverse;
    }
    // Scales to the given length; a zero vector becomes (length, 0).
    void Normalize(float length);
    // Turns the vector in place by an angle in radians.
    void Rotate(float angle);
    // A copy turned by an angle in radians.
    VectorF Rotated(float angle) const;
    // Turns a's direction toward b's by the fraction t of the shorter angle
    // between them; with lerpLength the length moves from |a| toward |b| too.
    static VectorF LerpAngle(const VectorF& a, const VectorF& b, float t, bool lerpLength);
    // Sum of two vectors stored side by side.
    static VectorF Sum2(const VectorF* pair) { return pair[0] + pair[1]; }
};

class VectorI {
public:
    int32_t mX;
    int32_t mY;

    VectorI() = default;
    VectorI(int32_t x, int32_t y) : mX(x), mY(y) {}
    VectorI operator-(const VectorI& o) const { return VectorI(mX - o.mX, mY - o.mY); }
    VectorI operator+(const VectorI& o) const { return VectorI(mX + o.mX, mY + o.mY); }
    VectorI operator*(int32_t s) const { return VectorI(mX * s, mY * s); }
    // Each component divided with truncation toward zero.
    VectorI operator/(int32_t s) const { return VectorI(mX / s, mY / s); }
    bool operator==(const VectorI& o) const { return mX == o.mX && mY == o.mY; }

    // (x - s, y - s).
    VectorI SubtractScalar(int32_t s) const { return VectorI(mX - s, mY - s); }
    // sqrt(x² + y²) taken in float and rounded half away from zero.
    int32_t GetLengthRounded() const;
    // Moves this vector toward the target by the fraction t: each component
    // becomes round(c + (target - c) * t), computed in float, halves away from zero.
    void LerpRounded(const VectorI& target, float t);
};

// Turns v in place by an angle in radians.
void RotateVectorF(float angle, VectorF& v);

// v turned by an angle given as (sin a, cos a): sine in mX, cosine in mY.
inline VectorF RotatedBySinCos(const VectorF& v, const VectorF& sinCos) {
    return VectorF(v.mX * sinCos.mY + v.mY * sinCos.mX, v.mY * sinCos.mY - v.mX * sinCos.mX);
}

// The 2-D cross product a.x b.y - a.y b.x and the dot product, in float.
inline float Cross(const VectorF& a, const VectorF& b) { return a.mX * b.mY - a.mY * b.mX; }
inline float Dot(const VectorF& a, const VectorF& b) { return a.mX * b.mX + a.mY * b.mY; }

// True when direction d lies in the wedge that turns from direction a to direction b.
bool IsBetweenDirections(const VectorF& a, const VectorF& d, const VectorF& b);

// Operations on plain arrays of n float vectors; nothing happens for n <= 0.
// Every sum and comparison runs in index order.
namespace VectorFArray {

// Sum of the n vectors, added in index order.
VectorF Sum(const VectorF* v, int32_t n);
// The sum divided by n; (0, 0) for n <= 0.
VectorF Mean(const VectorF* v, int32_t n);
// Adds or subtracts one vector to or from every element.
void AddVector(VectorF* v, int32_t n, const VectorF& add);
void SubVector(VectorF* v, int32_t n, const VectorF& sub);
// Element-wise a[i] += b[i] and a[i] -= b[i].
void AddArray(VectorF* a, const VectorF* b, int32_t n);
void SubArray(VectorF* a, const VectorF* b, int32_t n);
// Multiplies every element component-wise by (scale.mX, scale.mY).
void Scale(VectorF* v, int32_t n, const VectorF& scale);
// Turns every element by one angle given as (sin a, cos a): sine in mX, cosine in mY.
void Rotate(VectorF* v, int32_t n, const VectorF& sinCos);
// Index of the element nearest to the target (lowest index on a tie); -1 for n <= 0.
int32_t IndexOfNearest(const VectorF* v, int32_t n, const VectorF& target);
// For each slot of the linked list starting at head (next links), turns
// vectors[slot] by the table entry (sin a, cos a) at indices[slot] and advances
// that index, back to 0 at the table's end. Nothing for an empty table.
void RotateEach(int32_t head, const VectorF* table, int32_t tableCount, int32_t* indices, VectorF* vectors,
                const IndexListNode* links);

}  // namespace VectorFArray

}  // namespace ZRK
