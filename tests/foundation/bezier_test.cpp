/*
 * Checks a cubic curve given by two end points and two vectors, where each vector is an offset
 * from its own end point to a control point. Evaluation, scaling and rotation are compared with
 * values worked out by hand or by the same steps in float. Writing and reading go through a byte
 * stream that starts with a version byte, and a short or foreign stream must leave the unread
 * fields alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "byte_stream_helpers.h"
#include "foundation/bezier.h"
#include "foundation/byte_stream.h"

using namespace ZRK;

namespace {

Bezier MakeBezier(VectorF start, VectorF end, VectorF startVector, VectorF endVector) {
    Bezier b;
    b.mStart = start;
    b.mEnd = end;
    b.mStartVector = startVector;
    b.mEndVector = endVector;
    return b;
}

// Compares exactly, without a tolerance. Negative zero equals zero here, so a lost sign needs a
// check of its own.
void ExpectSame(const Bezier& a, const Bezier& b) {
    EXPECT_EQ(a.mStart, b.mStart);
    EXPECT_EQ(a.mEnd, b.mEnd);
    EXPECT_EQ(a.mStartVector, b.mStartVector);
    EXPECT_EQ(a.mEndVector, b.mEndVector);
}

}  // namespace

TEST(Bezier, DefaultIsAllZero) {
    ExpectSame(Bezier(), MakeBezier({0, 0}, {0, 0}, {0, 0}, {0, 0}));
}

TEST(Bezier, GetPoint) {
    Bezier b = MakeBezier({0, 0}, {3, 0}, {1, 0}, {-1, 0});
    // The control points are (0, 0), (1, 0), (2, 0) and (3, 0), evenly spaced, so the middle lies
    // at 1.5.
    EXPECT_EQ(b.GetPoint(0.5f), VectorF(1.5f, 0.0f));

    Bezier straight = MakeBezier({2, 4}, {6, -8}, {0, 0}, {0, 0});
    // With zero vectors the control points fall on the ends, and the middle is the plain average:
    // (2 + 6) / 2 and (4 - 8) / 2.
    EXPECT_EQ(straight.GetPoint(0.5f), VectorF(4.0f, -2.0f));

    // The ends are the end points exactly, whatever the vectors.
    Bezier curved = MakeBezier({0.1f, 0.2f}, {7.3f, -1.9f}, {3.3f, 9.1f}, {-4.7f, 2.2f});
    EXPECT_EQ(curved.GetPoint(0.0f), curved.mStart);
    EXPECT_EQ(curved.GetPoint(1.0f), curved.mEnd);

    // De Casteljau in float, in its fixed order.
    float t = 0.3f;
    VectorF p1 = curved.mStart + curved.mStartVector;
    VectorF p2 = curved.mEnd + curved.mEndVector;
    VectorF a = curved.mStart + curved.mStartVector * t;
    VectorF m = p1 + (p2 - p1) * t;
    // Interpolates from the second control point to the end. Written from the end, the vector's
    // share is 1 - t.
    VectorF c = curved.mEnd + curved.mEndVector * (1.0f - t);
    VectorF d = a + (m - a) * t;
    VectorF e = m + (c - m) * t;
    // Exact equality holds only while GetPoint does the same float operations in the same order;
    // an equivalent polynomial could round differently.
    EXPECT_EQ(curved.GetPoint(t), d + (e - d) * t);
}

TEST(Bezier, ScaleAndRotateAboutACentre) {
    Bezier b = MakeBezier({1, 1}, {3, 1}, {1, 2}, {-1, 0.5f});
    b.ScaleAbout(VectorF(2.0f, -1.0f), VectorF(1.0f, 0.0f));
    // Points scale about the centre and vectors scale on their own: the end's x is 1 + (3 - 1) * 2
    // = 5, while the start vector (1, 2) becomes (2, -2).
    ExpectSame(b, MakeBezier({1, -1}, {5, -1}, {2, -2}, {-2, -0.5f}));

    // The start lies (1, 0) from the centre and the end (0, 1), so after the quarter turn they are
    // at (1, -1) and (2, 0). A tolerance is needed because the angle is a rounded value.
    Bezier r = MakeBezier({2, 0}, {1, 1}, {1, 0}, {0, 2});
    const float quarter = 3.1415927f / 2.0f;
    r.RotateAbout(quarter, VectorF(1.0f, 0.0f));
    // (1, 0) about the centre turns to (0, -1).
    EXPECT_NEAR(r.mStart.mX, 1.0f, 1e-6f);
    EXPECT_NEAR(r.mStart.mY, -1.0f, 1e-6f);
    EXPECT_NEAR(r.mEnd.mX, 2.0f, 1e-6f);
    EXPECT_NEAR(r.mEnd.mY, 0.0f, 1e-6f);
    // The vectors are offsets, so they turn without regard to the centre.
    EXPECT_EQ(r.mStartVector, VectorF(1, 0).Rotated(quarter));
    EXPECT_EQ(r.mEndVector, VectorF(0, 2).Rotated(quarter));
}

TEST(Bezier, WriteAndReadBack) {
    Bezier b = MakeBezier({0.1f, -2}, {3, 4.5f}, {-0.0f, 1e-20f}, {123456.78f, -7});
    ByteStream s;
    b.Write(s);
    // One version byte and eight floats of 4 bytes.
    ASSERT_EQ(s.mCursor, 33);
    EXPECT_EQ(s.mData[0], 1);
    float firstWord;
    std::memcpy(&firstWord, s.mData + 1, 4);
    EXPECT_EQ(firstWord, 0.1f);
    RewindForReading(s);
    Bezier back;
    back.Read(s);
    ExpectSame(back, b);
    EXPECT_TRUE(std::signbit(back.mStartVector.mX));
    EXPECT_EQ(s.GetBytesLeft(), 0);
}

TEST(Bezier, ReadOfEveryTruncationKeepsTheFieldsItLacks) {
    Bezier written = MakeBezier({1, 2}, {3, 4}, {5, 6}, {7, 8});
    ByteStream full;
    written.Write(full);
    // Differs from all the written values 1 to 8, so a field that was kept cannot pass for one
    // that was read.
    const float defaults = -1.0f;
    for (int32_t n = 0; n <= full.mCursor; ++n) {
        ByteStream s;
        LoadPrefix(full, n, s);
        Bezier b = MakeBezier({defaults, defaults}, {defaults, defaults}, {defaults, defaults}, {defaults, defaults});
        b.Read(s);
        // In the order written: mStart, mEnd, mStartVector, mEndVector.
        float readBack[8] = {b.mStart.mX, b.mStart.mY, b.mEnd.mX, b.mEnd.mY,
                             b.mStartVector.mX, b.mStartVector.mY, b.mEndVector.mX, b.mEndVector.mY};
        for (int32_t k = 0; k < 8; ++k) {
            // Word k ends at byte 1 + 4 * (k + 1), after the version byte. The first word needs 5
            // bytes and the last needs all 33.
            bool present = n >= 1 + 4 * (k + 1);
            EXPECT_EQ(readBack[k], present ? static_cast<float>(k + 1) : defaults) << "length " << n << " word " << k;
        }
    }
}

TEST(Bezier, ReadOfAnotherVersionReadsNothingMore) {
    ByteStream s;
    s.WriteByte(2);
    // The float argument picks the overload that stores the raw bits. These bytes would show up as
    // 9 in the curve if Read went on past the version.
    for (int k = 0; k < 8; ++k) s.WriteInt(9.0f);
    RewindForReading(s);
    Bezier b = MakeBezier({1, 2}, {3, 4}, {5, 6}, {7, 8});
    b.Read(s);
    ExpectSame(b, MakeBezier({1, 2}, {3, 4}, {5, 6}, {7, 8}));
    EXPECT_EQ(s.mCursor, 1);
}
