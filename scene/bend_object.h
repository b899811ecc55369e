// A terrain or scenery object made from a picture, bent by a 12-handle Bezier
// grid, on a depth layer, with material and collision settings.
#pragma once

namespace ZRK {

class BendObject {
public:
    // One tick of the object's own animation.
    void Step() {}
    // Back to the edited shape and the object's own picture, for a restart.
    void ResetForRestart() {}
};

}  // namespace ZRK
