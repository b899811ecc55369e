// An editable robot definition with its parts, poses, scripts, notes and undo history.
#pragma once

namespace ZRK {

class RobotDef {
public:
};

}  // namespace ZRK
