#include "tools/asset_robots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"

namespace ZRK {
namespace assets {

namespace {

const float kPi = 3.14159265f;

// Spider: the body picture's size and the two hip pins in it; the leg star's size, its hub
// in the middle and the reach of its three legs.
const int kSpiderBodyW = 200, kSpiderBodyH = 84;
const float kFrontHipX = 174, kBackHipX = 26, kHipY = 64;
const int kLegsSide = 152;
const float kLegsHub = kLegsSide / 2.0f;
const float kLegReach = 64;  // hub to the centre of a foot
const float kFootRadius = 8;

// Buggy: the body picture's size and the two axles in it; the wheel picture.
const int kBuggyBodyW = 220, kBuggyBodyH = 76;
const float kRearAxleX = 40, kFrontAxleX = 180, kAxleY = 62;
const int kWheelSide = 66;
const float kWheelHub = kWheelSide / 2.0f;
const float kWheelRadius = 32;

// The spider's body: an abdomen and a smaller head at the front (+x) with four eyes.
Canvas SpiderBody() {
    Canvas c(kSpiderBodyW, kSpiderBodyH);
    auto shape = [](float x, float y) {
        float abdomen = SdEllipse(x, y, 82, 44, 78, 36);
        float head = SdEllipse(x, y, 162, 47, 35, 27);
        return SdSmoothUnion(abdomen, head, 10.0f);
    };
    ShapeStyle s = Style(10.0f, 0.45f, 30.0f);
    s.mRelief = [](float x, float y) {
        float hair = Fbm(x * 0.35f, y * 0.35f, 3, 301u) * 1.2f;
        float waist = -2.0f * (1.0f - Smoothstep(0.0f, 5.0f, std::fabs(x - 132.0f)));
        return hair + waist;
    };
    PaintShadedShape(c, shape,
                     [](float x, float y, float) {
                         Colour shell = Mix(Rgb(52, 40, 36), Rgb(28, 22, 22), Fbm(x * 0.05f, y * 0.05f, 3, 302u));
                         // An orange hourglass on the abdomen.
                         float mark = std::min(SdEllipse(x, y, 70, 36, 20, 9), SdEllipse(x, y, 96, 36, 14, 7));
                         shell = Mix(shell, Rgb(222, 112, 30), Coverage(mark) * 0.9f);
                         // Eyes: two large, two small, with a glint.
                         const float eyes[4][3] = {{176, 38, 5.0f}, {166, 34, 4.5f}, {184, 45, 3.0f}, {158, 31, 3.0f}};
                         for (const auto& e : eyes) {
                             shell = Mix(shell, Rgb(190, 24, 30), Coverage(SdCircle(x, y, e[0], e[1], e[2])));
                             shell = Mix(shell, Rgb(255, 236, 236),
                                         Coverage(SdCircle(x, y, e[0] - e[2] * 0.35f, e[1] - e[2] * 0.35f,
                                                           e[2] * 0.3f)));
                         }
                         return shell;
                     },
                     s);
    // The hips: the pins the leg stars turn on.
    for (float hipX : {kFrontHipX, kBackHipX})
        c.Fill([hipX](float x, float y) {
            float ring = std::fabs(SdCircle(x, y, hipX, kHipY, 6.0f)) - 1.3f;
            return WithAlpha(Rgb(150, 120, 96), Coverage(ring));
        });
    return c;
}

// One leg star of the spider: three jointed legs around a hub, one pointing up and two
// standing at 60 degrees either side of straight down.
Canvas SpiderLegs() {
    Canvas c(kLegsSide, kLegsSide);
    const float cx = kLegsHub, cy = kLegsHub;
    auto leg = [cx, cy](float x, float y, float angle) {
        // Hip to knee bent forward a little, knee to foot back again.
        float kneeA = angle - 0.22f, kneeR = kLegReach * 0.58f;
        float kx = cx + kneeR * std::cos(kneeA), ky = cy + kneeR * std::sin(kneeA);
        float fx = cx + kLegReach * std::cos(angle), fy = cy + kLegReach * std::sin(angle);
        float thigh = SdSegment(x, y, cx, cy, kx, ky) - 9.0f;
        float shin = SdSegment(x, y, kx, ky, fx, fy) - 7.0f;
        float foot = SdCircle(x, y, fx, fy, kFootRadius);
        return SdSmoothUnion(SdSmoothUnion(thigh, shin, 4.0f), foot, 3.0f);
    };
    auto shape = [&](float x, float y) {
        float d = SdCircle(x, y, cx, cy, 15.0f);
        for (float a : {-kPi / 2, kPi / 6, 5 * kPi / 6}) d = SdSmoothUnion(d, leg(x, y, a), 6.0f);
        return d;
    };
    ShapeStyle s = Style(5.0f, 0.5f, 36.0f);
    s.mRelief = [&](float x, float y) {
        // Bands at the knees.
        float h = 0.0f;
        for (float a : {-kPi / 2, kPi / 6, 5 * kPi / 6}) {
            float kneeA = a - 0.22f, kneeR = kLegReach * 0.58f;
            float kx = cx + kneeR * std::cos(kneeA), ky = cy + kneeR * std::sin(kneeA);
            h += 1.4f * (1.0f - Smoothstep(4.0f, 7.0f, std::hypot(x - kx, y - ky)));
        }
        return h;
    };
    PaintShadedShape(c, shape,
                     [&](float x, float y, float) {
                         Colour chitin = Mix(Rgb(60, 46, 40), Rgb(34, 26, 24), Fbm(x * 0.08f, y * 0.08f, 2, 311u));
                         float hub = std::hypot(x - cx, y - cy);
                         chitin = Mix(chitin, Rgb(150, 120, 96), Coverage(hub - 6.0f));
                         return chitin;
                     },
                     s);
    return c;
}

// The buggy's body: a low chassis with a cabin and windows.
Canvas BuggyBody() {
    Canvas c(kBuggyBodyW, kBuggyBodyH);
    auto shape = [](float x, float y) {
        float chassis = SdRoundBox(x, y, 110, 54, 107, 15, 8);
        float cabin = SdPolygon(x, y, {70, 40, 96, 6, 150, 6, 172, 40});
        return SdSmoothUnion(chassis, cabin - 2.0f, 6.0f);
    };
    ShapeStyle s = Style(6.0f, 0.6f, 40.0f);
    s.mRelief = [](float x, float y) {
        // A door seam and the bumpers.
        float seam = 1.0f - Smoothstep(0.0f, 1.2f, std::fabs(x - 121.0f));
        return -1.2f * seam * (y > 26 ? 1.0f : 0.0f) - 1.5f * (1.0f - Smoothstep(0.0f, 1.0f, std::fabs(y - 60.0f)));
    };
    PaintShadedShape(c, shape,
                     [](float x, float y, float) {
                         Colour paint = Mix(Rgb(228, 72, 34), Rgb(180, 44, 24), Clamp01((y - 10.0f) / 60.0f));
                         float window = std::min(SdPolygon(x, y, {82, 38, 100, 12, 118, 12, 118, 38}),
                                                 SdPolygon(x, y, {124, 38, 124, 12, 146, 12, 160, 38}));
                         paint = Mix(paint, Mix(Rgb(150, 196, 220), Rgb(70, 110, 140), (y - 12.0f) / 26.0f),
                                     Coverage(window + 0.5f));
                         // Head and tail lights.
                         paint = Mix(paint, Rgb(255, 236, 150), Coverage(SdRoundBox(x, y, 212, 48, 4, 4, 2)));
                         paint = Mix(paint, Rgb(170, 20, 20), Coverage(SdRoundBox(x, y, 7, 48, 3, 4, 1.5f)));
                         return paint;
                     },
                     s);
    return c;
}

// A tyre with its tread and a hub.
Canvas BuggyWheel() {
    Canvas c(kWheelSide, kWheelSide);
    const float cx = kWheelHub, cy = kWheelHub;
    ShapeStyle s = Style(5.0f, 0.25f, 20.0f);
    s.mRelief = [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float dist = std::hypot(dx, dy);
        float tread = std::fabs(std::sin(std::atan2(dy, dx) * 9.0f));
        float h = -1.5f * (1.0f - Smoothstep(0.2f, 0.5f, tread)) * Smoothstep(kWheelRadius - 8, kWheelRadius - 6, dist);
        h += 2.0f * (1.0f - Smoothstep(17.0f, 19.0f, dist));  // the rim
        return h;
    };
    PaintShadedShape(c, [&](float x, float y) { return SdCircle(x, y, cx, cy, kWheelRadius); },
                     [&](float x, float y, float) {
                         float dist = std::hypot(x - cx, y - cy);
                         Colour rubber = Shade(Rgb(44, 44, 48), 0.9f + 0.2f * Noise(x * 0.4f, y * 0.4f, 321u));
                         Colour rim = Mix(Rgb(206, 210, 216), Rgb(140, 146, 156), Clamp01(dist / 18.0f));
                         Colour col = Mix(rubber, rim, Coverage(dist - 18.0f));
                         // Five bolts on the hub.
                         for (int i = 0; i < 5; ++i) {
                             float a = i * 2.0f * kPi / 5.0f;
                             col = Mix(col, Rgb(80, 84, 92),
                                       Coverage(SdCircle(x, y, cx + 9 * std::cos(a), cy + 9 * std::sin(a), 2.0f)));
                         }
                         return Mix(col, Rgb(60, 62, 70), Coverage(dist - 4.0f));
                     },
                     s);
    return c;
}

RobotObjectDef* AddObject(RobotDef& def, const char* name, const char* texture, VectorF position, bool master,
                          bool circle = false) {
    RobotObjectDef* object = def.mObjects.AddNew();
    object->mName.SetByString(name);
    object->mTexture = texture;
    object->mPosition = position;
    object->mMaster = master;
    object->mCircleShape = circle;
    return object;
}

// A motor joint: the turning part is object A, the body object B, both anchors in picture
// pixels; its poses are the given names and angles (the first is "basic").
void AddMotor(RobotDef& def, const char* name, const char* part, VectorF partPin, VectorF bodyPin,
              const std::vector<std::pair<const char*, float>>& poses) {
    RobotJointDef* joint = def.mJoints.AddNew();
    joint->mName.SetByString(name);
    joint->mObjectA.SetByString(part);
    joint->mPositionA = partPin;
    joint->mAByPicture = true;
    joint->mObjectB.SetByString("body");
    joint->mPositionB = bodyPin;
    joint->mBByPicture = true;
    for (const auto& pose : poses) {
        PoseEntry entry;
        entry.mName.SetByString(pose.first);
        entry.mAngle = pose.second;
        joint->mPoses.Add(entry);
    }
    joint->mAngle = poses.empty() ? 0.0f : poses[0].second;
    joint->mPosesCurrent = 0;
}

// The build script: the motors get their power and top speed (the built-in control only
// pushes the throttle), and the parts are made tough enough not to dent or break apart while
// the robot walks or drives.
std::string BuildScript(int power, int maxSpeed) {
    return "-- The keys drive the motors; here they get their power and top speed.\n"
           "for i = 1, 7 do\n"
           "  local motor = robot:GetJointByName(\"motor\" .. i)\n"
           "  if motor then motor:SetMotor(true, " +
           std::to_string(power) + ", " + std::to_string(maxSpeed) +
           ") end\n"
           "end\n"
           "-- Parts that neither dent nor break in a walk or a drive.\n"
           "for i = 0, robot:GetToyCount() - 1 do\n"
           "  local part = robot:GetToy(i)\n"
           "  part:SetMinimalImpulseToDeform(2000)\n"
           "  part:SetMinimalImpulseToBreakHull(30000)\n"
           "  part:SetMinimalImpulseToBreakCore(30000)\n"
           "end\n";
}

void MakeSpider(RobotDef& def) {
    def.mName.SetByString("spider1");
    AddObject(def, "body", "Robots\\spider_body.png", VectorF(0, 0), true);
    const float hipDrop = kHipY - kSpiderBodyH / 2.0f;
    AddObject(def, "legs1", "Robots\\spider_legs.png", VectorF(kFrontHipX - kSpiderBodyW / 2.0f, hipDrop), false);
    AddObject(def, "legs2", "Robots\\spider_legs.png", VectorF(kBackHipX - kSpiderBodyW / 2.0f, hipDrop), false);
    // "stride" turns the back legs half a step against the front ones.
    const VectorF hub(kLegsHub, kLegsHub);
    AddMotor(def, "motor1", "legs1", hub, VectorF(kFrontHipX, kHipY), {{"basic", 0.0f}, {"stride", 0.0f}});
    AddMotor(def, "motor2", "legs2", hub, VectorF(kBackHipX, kHipY), {{"basic", 0.0f}, {"stride", kPi / 3}});
    def.mBuildScript = BuildScript(40, 3);
    def.mNotes = "A six-legged walker: hold a or d to walk left or right, space to brake.";
}

void MakeBuggy(RobotDef& def) {
    def.mName.SetByString("buggy1");
    AddObject(def, "body", "Robots\\buggy_body.png", VectorF(0, 0), true);
    const float axleDrop = kAxleY - kBuggyBodyH / 2.0f;
    AddObject(def, "wheel1", "Robots\\buggy_wheel.png", VectorF(kRearAxleX - kBuggyBodyW / 2.0f, axleDrop), false,
              true);
    AddObject(def, "wheel2", "Robots\\buggy_wheel.png", VectorF(kFrontAxleX - kBuggyBodyW / 2.0f, axleDrop), false,
              true);
    const VectorF hub(kWheelHub, kWheelHub);
    AddMotor(def, "motor1", "wheel1", hub, VectorF(kRearAxleX, kAxleY), {{"basic", 0.0f}});
    AddMotor(def, "motor2", "wheel2", hub, VectorF(kFrontAxleX, kAxleY), {{"basic", 0.0f}});
    def.mBuildScript = BuildScript(40, 10);
    def.mNotes = "A two-wheeled buggy: hold a or d to drive left or right, space to brake.";
}

bool WriteRobot(const std::string& robotsFolder, RobotDef& def) {
    ByteStream stream;
    WriteRobotFile(stream, def);
    const std::string name = def.GetFileName() + ".robot";
    if (!stream.SaveToFile(FromNativePath(robotsFolder + "/" + name))) return false;
    std::printf("%-36s %4d bytes\n", ("Robots/" + name).c_str(), stream.mCursor);
    return true;
}

}  // namespace

std::vector<ToyPicture> PaintRobotParts() {
    std::vector<ToyPicture> parts;
    parts.push_back(ToyPicture{"Robots/spider_body.png", SpiderBody()});
    parts.push_back(ToyPicture{"Robots/spider_legs.png", SpiderLegs()});
    parts.push_back(ToyPicture{"Robots/buggy_body.png", BuggyBody()});
    parts.push_back(ToyPicture{"Robots/buggy_wheel.png", BuggyWheel()});
    return parts;
}

bool WriteRobotFiles(const std::string& robotsFolder) {
    RobotDef spider;
    MakeSpider(spider);
    RobotDef buggy;
    MakeBuggy(buggy);
    return WriteRobot(robotsFolder, spider) && WriteRobot(robotsFolder, buggy);
}

}  // namespace assets
}  // namespace ZRK
