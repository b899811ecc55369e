// The robots of the default scene and the pictures of their parts: "spider1", a walker whose
// two leg stars turn on the joints motor1 and motor2; "buggy1", a car whose wheels wheel1 and
// wheel2 turn on motor1 and motor2; and "tank1", whose four road wheels turn on motor1 to
// motor4 and whose gun on the joint "turret" follows the mouse. The built-in robot control
// drives those joints while the robot's left and right keys are held; each robot's build
// script switches its motors on.
#pragma once

#include <string>
#include <vector>

#include "tools/asset_toys.h"

namespace ZRK {
namespace assets {

// The part pictures, "Robots/spider_body.png" and its siblings; each is one solid shape.
std::vector<ToyPicture> PaintRobotParts();

// Writes "spider1.robot", "buggy1.robot" and "tank1.robot" into the robots folder (a native path) through
// the engine's robot file writer; false when a file could not be written.
bool WriteRobotFiles(const std::string& robotsFolder);

}  // namespace assets
}  // namespace ZRK
