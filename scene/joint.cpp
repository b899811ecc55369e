#include "scene/joint.h"

namespace ZRK {

void Joint::Measure() {
    mChanged = 0;
    mConstraintSquaredLength = mConstraint.mX * mConstraint.mX + mConstraint.mY * mConstraint.mY;
    if (mConstraintSquaredLength > mMaxConstraintSquaredLength) mMaxConstraintSquaredLength = mConstraintSquaredLength;
}

}  // namespace ZRK
