/*
 * Evaluates, transforms and stores one cubic curve segment. Both vectors are relative to their end
 * points, so the transforms use the centre for the end points alone and only scale or turn the
 * vectors. Write and Read depend on the same field order behind a version byte, so a change to one
 * needs the same change in the other.
 */
#include "foundation/bezier.h"

#include <cstdint>

#include "foundation/byte_stream.h"

namespace ZRK {

namespace {

const uint8_t kBezierVersion = 1;

}  // namespace

VectorF Bezier::GetPoint(float t) const {
    if (t == 0.0f) return mStart;
    if (t == 1.0f) return mEnd;
    VectorF p1 = mStart + mStartVector;
    VectorF p2 = mEnd + mEndVector;
    // a, b and c divide the control polygon's three sides at t. In one coordinate, with start 0,
    // vector 3, end 9, vector -3 and t = 0.5, they are 1.5, 4.5 and 7.5; then d is 3, e is 6 and
    // the result is 4.5.
    VectorF a = mStart + mStartVector * t;
    VectorF b = p1 + (p2 - p1) * t;
    VectorF c = mEnd + mEndVector * (1.0f - t);
    VectorF d = a + (b - a) * t;
    VectorF e = b + (c - b) * t;
    return d + (e - d) * t;
}

void Bezier::ScaleAbout(const VectorF& factor, const VectorF& centre) {
    mStart = centre + (mStart - centre) * factor;
    mEnd = centre + (mEnd - centre) * factor;
    mStartVector = mStartVector * factor;
    mEndVector = mEndVector * factor;
}

void Bezier::RotateAbout(float angle, const VectorF& centre) {
    mStart = (mStart - centre).Rotated(angle) + centre;
    mEnd = (mEnd - centre).Rotated(angle) + centre;
    mStartVector.Rotate(angle);
    mEndVector.Rotate(angle);
}

void Bezier::Write(ByteStream& stream) const {
    stream.WriteByte(kBezierVersion);
    stream.WriteInt(mStart.mX);
    stream.WriteInt(mStart.mY);
    stream.WriteInt(mEnd.mX);
    stream.WriteInt(mEnd.mY);
    stream.WriteInt(mStartVector.mX);
    stream.WriteInt(mStartVector.mY);
    stream.WriteInt(mEndVector.mX);
    stream.WriteInt(mEndVector.mY);
}

void Bezier::Read(ByteStream& stream) {
    uint8_t version = 0;
    // With no byte left, version stays 0, which fails the test below, and the curve keeps its
    // values.
    stream.ReadByte(version);
    if (version != kBezierVersion) return;
    stream.ReadInt(mStart.mX);
    stream.ReadInt(mStart.mY);
    stream.ReadInt(mEnd.mX);
    stream.ReadInt(mEnd.mY);
    stream.ReadInt(mStartVector.mX);
    stream.ReadInt(mStartVector.mY);
    stream.ReadInt(mEndVector.mX);
    stream.ReadInt(mEndVector.mY);
}

}  // namespace ZRK
