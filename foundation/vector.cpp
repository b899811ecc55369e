/*
 * Supplies the angle, rotation and rounding parts of the vector types and the loops over plain
 * arrays of vectors. Every turn ends in RotatedBySinCos: the functions that take an angle first
 * compute its sine and cosine, while Rotate and RotateEach in VectorFArray are handed the pair
 * ready made. The array functions that modify do so in place, and nearly all loops go through
 * ForEachFourPerPass, whose fixed order keeps float sums repeatable.
 */
#include "foundation/vector.h"

#include <cmath>

#include "foundation/array.h"
#include "foundation/unrolled_loop.h"

namespace ZRK {

namespace {

// Rounds half away from zero.
int32_t RoundHalfAway(float value) { return static_cast<int32_t>(std::lround(value)); }

// Angle of v reduced into [0, 2 pi).
float PositiveAngle(const VectorF& v) {
    float angle = std::fmod(std::atan2(v.mY, v.mX), kTwoPi);
    // atan2 gives negative angles for negative y: (0, -1) comes out as -pi/2 and becomes 3 pi/2.
    if (angle < 0.0f) angle = angle + kTwoPi;
    return angle;
}

// Turns v by the angle whose sine is s and cosine is c.
void RotateOne(VectorF& v, float s, float c) { v = RotatedBySinCos(v, VectorF(s, c)); }

}  // namespace

float CosF(float angle) { return static_cast<float>(std::cos(static_cast<double>(angle))); }

float SinF(float angle) { return static_cast<float>(std::sin(static_cast<double>(angle))); }

float VectorF::GetAngle() const { return std::atan2(mY, mX); }

void VectorF::Normalize(float length) {
    float current = GetLength();
    // Without this case the division would give an infinite scale and NaN components.
    if (current == 0.0f) {
        mX = length;
        mY = 0.0f;
        return;
    }
    // (3, 4) brought to length 10 has scale 2 and becomes (6, 8). A negative length also reverses
    // the direction.
    float scale = length / current;
    mX = mX * scale;
    mY = mY * scale;
}

void VectorF::Rotate(float angle) { RotateVectorF(angle, *this); }

VectorF VectorF::Rotated(float angle) const {
    VectorF v = *this;
    RotateVectorF(angle, v);
    return v;
}

VectorF VectorF::LerpAngle(const VectorF& a, const VectorF& b, float t, bool lerpLength) {
    // The ends are returned exactly, free of rounding from the turn. At t = 1 the result therefore
    // has b's length even when lerpLength is off.
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    // Both angles lie within one turn, so a single correction is enough to reach the shorter way:
    // from 350 to 10 degrees, d is -340 and becomes +20.
    float d = PositiveAngle(b) - PositiveAngle(a);
    if (d > kPi)
        d = d - kTwoPi;
    else if (d < -kPi)
        d = d + kTwoPi;
    // A positive turn lowers atan2's angle, so turning toward b is a turn by -d t.
    VectorF result = a.Rotated(-(d * t));
    if (!lerpLength) return result;
    float lengthA = a.GetLength();
    // A zero vector stays zero when turned, and its length cannot be used as the divisor below.
    if (lengthA == 0.0f) return result;
    // With lengths 2 and 4 and t = 0.5 the wanted length is 3, so the turned vector is scaled by
    // 1.5.
    return result * ((lengthA + (b.GetLength() - lengthA) * t) / lengthA);
}

int32_t VectorI::GetLengthRounded() const {
    // Squared in 64 bits, since a component of 50000 already gives 2500000000, beyond int32.
    int64_t sum = static_cast<int64_t>(mX) * mX + static_cast<int64_t>(mY) * mY;
    return RoundHalfAway(std::sqrt(static_cast<float>(sum)));
}

void VectorI::LerpRounded(const VectorI& target, float t) {
    // From 10 toward 13 with t = 0.5 the value is 11.5, which rounds to 12. The difference is
    // formed in int32, so it must fit there.
    mX = RoundHalfAway(static_cast<float>(mX) + static_cast<float>(target.mX - mX) * t);
    mY = RoundHalfAway(static_cast<float>(mY) + static_cast<float>(target.mY - mY) * t);
}

void RotateVectorF(float angle, VectorF& v) { RotateOne(v, SinF(angle), CosF(angle)); }

bool IsBetweenDirections(const VectorF& a, const VectorF& d, const VectorF& b) {
    float c1 = Cross(d, a);
    float c2 = Cross(b, d);
    float c3 = Cross(b, a);
    if (c1 >= 0.0f) return c2 >= 0.0f && c3 <= 0.0f;
    return c2 >= 0.0f || c3 <= 0.0f;
}

// The array operations run four elements per pass in plain index order.
namespace VectorFArray {

VectorF Sum(const VectorF* v, int32_t n) {
    float x = 0.0f;
    float y = 0.0f;
    ForEachFourPerPass(0, n, [&](int32_t i) {
        x = x + v[i].mX;
        y = y + v[i].mY;
    });
    return VectorF(x, y);
}

VectorF Mean(const VectorF* v, int32_t n) {
    // Also keeps the division below from turning an empty sum into NaN.
    if (n <= 0) return VectorF(0.0f, 0.0f);
    return Sum(v, n) / static_cast<float>(n);
}

void AddVector(VectorF* v, int32_t n, const VectorF& add) {
    // add is a reference read anew for each element, so it must not refer into v: passing v[0]
    // would add the doubled value to the rest.
    ForEachFourPerPass(0, n, [&](int32_t i) { v[i] = v[i] + add; });
}

void SubVector(VectorF* v, int32_t n, const VectorF& sub) {
    ForEachFourPerPass(0, n, [&](int32_t i) { v[i] = v[i] - sub; });
}

void AddArray(VectorF* a, const VectorF* b, int32_t n) {
    ForEachFourPerPass(0, n, [&](int32_t i) { a[i] = a[i] + b[i]; });
}

void SubArray(VectorF* a, const VectorF* b, int32_t n) {
    ForEachFourPerPass(0, n, [&](int32_t i) { a[i] = a[i] - b[i]; });
}

void Scale(VectorF* v, int32_t n, const VectorF& scale) {
    ForEachFourPerPass(0, n, [&](int32_t i) { v[i] = v[i] * scale; });
}

void Rotate(VectorF* v, int32_t n, const VectorF& sinCos) {
    // Copied before the loop, so sinCos may even be an element of v.
    float s = sinCos.mX;
    float c = sinCos.mY;
    ForEachFourPerPass(0, n, [&](int32_t i) { RotateOne(v[i], s, c); });
}

int32_t IndexOfNearest(const VectorF* v, int32_t n, const VectorF& target) {
    if (n <= 0) return -1;
    if (n == 1) return 0;
    int32_t best = 0;
    // Squared distances order the points just as distances do and save the square root.
    float bestDistance = (v[0] - target).GetLengthSquared();
    // Only a strictly nearer point replaces the best, so the lowest index wins a tie.
    ForEachFourPerPass(1, n, [&](int32_t i) {
        float d = (v[i] - target).GetLengthSquared();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    });
    return best;
}

void RotateEach(int32_t head, const VectorF* table, int32_t tableCount, int32_t* indices, VectorF* vectors,
                const IndexListNode* links) {
    if (!table || tableCount <= 0) return;
    // A negative slot ends the list, and a negative head means an empty one. The links must not
    // form a circle, or the walk would not end.
    for (int32_t slot = head; slot >= 0; slot = links[slot].mNext) {
        int32_t& index = indices[slot];
        // An index from outside the table starts it again.
        if (index < 0 || index >= tableCount) index = 0;
        // The entry is used before the index moves on: with a table of 3, index 2 turns by the
        // last entry and then becomes 0.
        RotateOne(vectors[slot], table[index].mX, table[index].mY);
        if (++index >= tableCount) index = 0;
    }
}

}  // namespace VectorFArray

}  // namespace ZRK
