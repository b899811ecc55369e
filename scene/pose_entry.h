// A named joint angle: the angle of a joint's object B relative to its object
// A, in radians. Robot definitions keep a list of them per joint, and a joint
// of a built robot keeps a copy to fade its angular spring to.
#pragma once

#include <cstdint>

#include "foundation/array.h"
#include "foundation/fast_name.h"

namespace ZRK {

struct PoseEntry {
    FastName mName;
    float mAngle;
};

// Index of the first pose with the name (all 16 bytes compared), -1 when none.
inline int32_t FindPoseIndex(const Array<PoseEntry>& poses, const FastName& name) {
    for (int32_t i = 0; i < poses.mCount; ++i)
        if (poses[i].mName == name) return i;
    return -1;
}

}  // namespace ZRK
