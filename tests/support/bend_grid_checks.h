// Comparing bend grids in tests.
#pragma once

#include <gtest/gtest.h>

#include "scene/bend_grid.h"

namespace ZRK {
namespace test {

// Every edge's ends and vectors are exactly equal.
inline void ExpectSameEdges(const BendGrid& a, const BendGrid& b) {
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(a.mEdges[k].mStart, b.mEdges[k].mStart) << k;
        EXPECT_EQ(a.mEdges[k].mEnd, b.mEdges[k].mEnd) << k;
        EXPECT_EQ(a.mEdges[k].mStartVector, b.mEdges[k].mStartVector) << k;
        EXPECT_EQ(a.mEdges[k].mEndVector, b.mEdges[k].mEndVector) << k;
    }
}

}  // namespace test
}  // namespace ZRK
