// The robot editor's view of the edited definition and its preview robot: the
// three editing modes, the mode buttons and the pose timeline in the window,
// and the lookups from the definition's selected parts to the preview's toys
// and joints. Parts are matched by name, never by index: a part the builder
// could not make is missing from the preview, so its lists need not line up
// with the definition's. The tools themselves are Scene::HandleRobotEditorMouse
// and Scene::UpdateRobotEditorPreview.
#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "foundation/vector.h"

namespace ZRK {

class Joint;
class Robot;
class RobotDef;
class Toy;

enum RobotEditingMode {
    kRobotEditingObjects = 0,
    kRobotEditingJoints = 1,
    kRobotEditingPoses = 2,
    kRobotEditingModeCount = 3,
};

// The mode of the button under the pixel (relative to the window's top-left
// corner): the three 38-pixel squares at y 3 to 40 and x 3 to 40 (objects),
// 43 to 80 (joints), 83 to 120 (poses), edges included; -1 elsewhere.
int32_t GetRobotEditorButtonAt(const VectorI& pixel);

// The pose under the window pixel x of the timeline for n >= 1 poses: the
// nearest of the n marks spread from the left to the right edge (halves
// going up), clamped to 0..n - 1; 0 for a timeline without width.
int32_t GetPoseTimelineIndex(float x, const RectF& timeline, int32_t poseCount);

// The preview toy made from the definition's selected object (the robot's
// last toy of its name); null without one.
Toy* FindSelectedObjectToy(const Robot& preview, const RobotDef& def);
// Its index in the robot's toy list; -1 without one.
int32_t FindSelectedObjectToyIndex(const Robot& preview, const RobotDef& def);
// The index of the definition's object that the toy was made from (the first
// of its name); -1 for null or a toy of no object.
int32_t FindObjectIndexOfToy(const RobotDef& def, const Toy* toy);
// The preview joint made from the definition's selected joint; null without one.
Joint* FindSelectedJointOfRobot(const Robot& preview, const RobotDef& def);
// Its index in the robot's joint list; -1 without one.
int32_t FindSelectedJointIndexOfRobot(const Robot& preview, const RobotDef& def);
// The index of the definition's joint the preview joint at the robot index
// was made from; -1 outside the robot's list or for a joint of no definition.
int32_t FindJointIndexOfRobotJoint(const RobotDef& def, const Robot& preview, int32_t robotIndex);

}  // namespace ZRK
