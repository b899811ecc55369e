#include "robots/robot_library.h"

namespace ZRK {

RobotLibrary* gRobotLibrary = nullptr;

RobotLibrary::RobotLibrary() { gRobotLibrary = this; }

RobotLibrary::~RobotLibrary() {
    if (gRobotLibrary == this) gRobotLibrary = nullptr;
}

}  // namespace ZRK
