// The list of robot definition files of the robot folder.
#pragma once

namespace ZRK {

class RobotLibrary {
public:
    RobotLibrary();
    ~RobotLibrary();
};

extern RobotLibrary* gRobotLibrary;

}  // namespace ZRK
