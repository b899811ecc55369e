// One cubic Bezier segment: the curve with control points P0 = mStart,
// P1 = mStart + mStartVector, P2 = mEnd + mEndVector and P3 = mEnd. The two
// vectors are relative to their own end points.
#pragma once

#include "foundation/vector.h"

namespace ZRK {

class ByteStream;

class Bezier {
public:
    VectorF mStart;
    VectorF mEnd;
    VectorF mStartVector;
    VectorF mEndVector;

    // All zero.
    Bezier() : mStart(0.0f, 0.0f), mEnd(0.0f, 0.0f), mStartVector(0.0f, 0.0f), mEndVector(0.0f, 0.0f) {}

    // The point at t by de Casteljau's construction; t = 0 gives mStart, t = 1 gives mEnd.
    VectorF GetPoint(float t) const;
    // Scales the end points about the centre component-wise, and both vectors by the factor.
    void ScaleAbout(const VectorF& factor, const VectorF& centre);
    // Turns the end points about the centre and both vectors by the angle in radians.
    void RotateAbout(float angle, const VectorF& centre);

    // A version byte 1, then mStart, mEnd, mStartVector, mEndVector as eight floats.
    void Write(ByteStream& stream) const;
    // Reads what Write wrote; a missing or unknown version reads nothing more,
    // and each float is taken only while 4 bytes remain.
    void Read(ByteStream& stream);
};

}  // namespace ZRK
