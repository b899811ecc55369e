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

// Tank: the hull picture with its four axles and the gun's pivot; the road wheel; the gun,
// whose barrel points to -x from its pivot near the breech.
const int kTankHullW = 250, kTankHullH = 84;
const float kTankAxlesX[4] = {42, 96, 152, 206};
const float kTankAxleY = 70;
const float kTurretPinX = 122, kTurretPinY = 28;
const int kRoadWheelSide = 48;
const float kRoadWheelHub = kRoadWheelSide / 2.0f;
const float kRoadWheelRadius = 22;
const int kGunW = 112, kGunH = 22;
const float kGunPinX = 98, kGunPinY = 11;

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

// The tank's hull: a sloped lower hull over its tracks and a domed turret.
Canvas TankHull() {
    Canvas c(kTankHullW, kTankHullH);
    auto shape = [](float x, float y) {
        float hull = SdPolygon(x, y, {4, 50, 26, 38, 232, 38, 246, 52, 236, 80, 16, 80});
        float turret = SdEllipse(x, y, 150, 32, 44, 20);
        return SdSmoothUnion(hull, turret, 8.0f);
    };
    ShapeStyle s = Style(6.0f, 0.3f, 20.0f);
    s.mRelief = [](float x, float y) {
        // Armour plates and the track's links along the bottom.
        float plates = -1.2f * (1.0f - Smoothstep(0.0f, 1.0f, std::fabs(y - 46.0f)));
        float links = y > 62 ? -1.0f * (1.0f - Smoothstep(0.2f, 0.5f, std::fabs(std::sin(x * 0.4f)))) : 0.0f;
        return plates + links + Fbm(x * 0.1f, y * 0.1f, 3, 331u) * 0.8f;
    };
    PaintShadedShape(c, shape,
                     [](float x, float y, float) {
                         Colour olive = Mix(Rgb(110, 124, 70), Rgb(78, 90, 50), Fbm(x * 0.03f, y * 0.03f, 3, 332u));
                         // The track is dark steel.
                         olive = Mix(olive, Rgb(52, 52, 50), Smoothstep(58.0f, 62.0f, y));
                         // A star on the turret.
                         float star = 1e9f;
                         for (int i = 0; i < 5; ++i) {
                             float a = -kPi / 2 + i * 2 * kPi / 5;
                             const float tipX = 160 + 8 * std::cos(a), tipY = 30 + 8 * std::sin(a);
                             star = std::min(star, SdSegment(x, y, 160, 30, tipX, tipY) - 1.6f);
                         }
                         return Mix(olive, Rgb(236, 230, 200), Coverage(star));
                     },
                     s);
    return c;
}

// A road wheel of the tank.
Canvas RoadWheel() {
    Canvas c(kRoadWheelSide, kRoadWheelSide);
    const float cx = kRoadWheelHub, cy = kRoadWheelHub;
    ShapeStyle s = Style(4.0f, 0.35f, 24.0f);
    s.mRelief = [&](float x, float y) {
        float dist = std::hypot(x - cx, y - cy);
        const float hub = 1.8f * (1.0f - Smoothstep(11.0f, 13.0f, dist));
        const float groove = 1.0f - Smoothstep(0.0f, 1.5f, std::fabs(dist - 17.0f));
        return hub - groove;
    };
    PaintShadedShape(c, [&](float x, float y) { return SdCircle(x, y, cx, cy, kRoadWheelRadius); },
                     [&](float x, float y, float) {
                         float dist = std::hypot(x - cx, y - cy);
                         Colour steel = Mix(Rgb(120, 124, 112), Rgb(70, 74, 66), Clamp01(dist / kRoadWheelRadius));
                         return Mix(Mix(Rgb(40, 40, 40), steel, Coverage(dist - 19.0f)), Rgb(50, 52, 48),
                                    Coverage(dist - 3.0f));
                     },
                     s);
    return c;
}

// The tank's gun: barrel with a muzzle brake to the left, the breech at the right.
Canvas TankGun() {
    Canvas c(kGunW, kGunH);
    auto shape = [](float x, float y) {
        float barrel = SdRoundBox(x, y, 50, 11, 46, 4, 1.5f);
        float brake = SdRoundBox(x, y, 7, 11, 6, 6.5f, 2.0f);
        float breech = SdRoundBox(x, y, 97, 11, 13, 9, 4.0f);
        return SdSmoothUnion(SdSmoothUnion(barrel, brake, 2.0f), breech, 3.0f);
    };
    PaintShadedShape(
        c, shape, [](float x, float, float) { return Mix(Rgb(96, 108, 62), Rgb(64, 72, 40), x / 112.0f); },
        Style(3.0f, 0.4f, 24.0f));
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

// A joint from object A to object B, both anchors in picture pixels; its poses are the given
// names and angles (the first is "basic").
void AddJoint(RobotDef& def, const char* name, const char* a, VectorF pinA, const char* b, VectorF pinB,
              const std::vector<std::pair<const char*, float>>& poses) {
    RobotJointDef* joint = def.mJoints.AddNew();
    joint->mName.SetByString(name);
    joint->mObjectA.SetByString(a);
    joint->mPositionA = pinA;
    joint->mAByPicture = true;
    joint->mObjectB.SetByString(b);
    joint->mPositionB = pinB;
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

// A motor joint: the turning part is object A and the body object B, so that a throttle of
// +1 (the right key) rolls the part to +x.
void AddMotor(RobotDef& def, const char* name, const char* part, VectorF partPin, VectorF bodyPin,
              const std::vector<std::pair<const char*, float>>& poses) {
    AddJoint(def, name, part, partPin, "body", bodyPin, poses);
}

// The build script: the motors get their power, top speed and brake power (the built-in
// control only pushes the throttle and asks for the brake), and the parts are made tough
// enough not to dent or break apart while the robot walks or drives.
// The brake's power is the robot's own: a light part braked against a heavy body takes a
// small one, or the brake overshoots and shakes the robot.
std::string BuildScript(int power, int maxSpeed, const char* brakePower) {
    return "-- The keys drive the motors; here they get their power, top speed and brake.\n"
           "for i = 1, 7 do\n"
           "  local motor = robot:GetJointByName(\"motor\" .. i)\n"
           "  if motor then\n"
           "    motor:SetMotor(true, " +
           std::to_string(power) + ", " + std::to_string(maxSpeed) +
           ")\n"
           "    motor:SetBrakePower(" +
           brakePower +
           ")\n"
           "  end\n"
           "end\n"
           "-- Parts that neither dent nor break in a walk or a drive.\n"
           "for i = 0, robot:GetToyCount() - 1 do\n"
           "  local part = robot:GetToy(i)\n"
           "  part:SetMinimalImpulseToDeform(2000)\n"
           "  part:SetMinimalImpulseToBreakHull(30000)\n"
           "  part:SetMinimalImpulseToBreakCore(30000)\n"
           "end\n";
}

// The update script's parking brake: without a drive key held the brake holds the motors,
// so that the robot stands on a slope.
const char* const kParkingBrake =
    "-- Without a drive key held the brake holds the motors: the robot stands on a slope.\n"
    "if not (robot:KeyLeft_Down() or robot:KeyRight_Down()) then\n"
    "  for i = 1, 7 do\n"
    "    local motor = robot:GetJointByName(\"motor\" .. i)\n"
    "    if motor then motor:DoBrakeMotor(30) end\n"
    "  end\n"
    "end\n";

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
    def.mBuildScript = BuildScript(40, 3, "0.2");
    def.mUpdateScript = kParkingBrake;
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
    def.mBuildScript = BuildScript(40, 10, "0.07");
    def.mUpdateScript = kParkingBrake;
    def.mNotes = "A two-wheeled buggy: hold a or d to drive left or right, space to brake.";
}

void MakeTank(RobotDef& def) {
    def.mName.SetByString("tank1");
    AddObject(def, "body", "Robots\\tank_hull.png", VectorF(0, 0), true);
    const char* wheels[4] = {"wheel1", "wheel2", "wheel3", "wheel4"};
    const char* motors[4] = {"motor1", "motor2", "motor3", "motor4"};
    const float axleDrop = kTankAxleY - kTankHullH / 2.0f;
    for (int i = 0; i < 4; ++i)
        AddObject(def, wheels[i], "Robots\\tank_wheel.png", VectorF(kTankAxlesX[i] - kTankHullW / 2.0f, axleDrop),
                  false, true);
    AddObject(def, "gun", "Robots\\tank_gun.png",
              VectorF(kTurretPinX - kTankHullW / 2.0f - (kGunPinX - kGunW / 2.0f), kTurretPinY - kTankHullH / 2.0f),
              false);
    const VectorF hub(kRoadWheelHub, kRoadWheelHub);
    for (int i = 0; i < 4; ++i)
        AddMotor(def, motors[i], wheels[i], hub, VectorF(kTankAxlesX[i], kTankAxleY), {{"basic", 0.0f}});
    // The gun's angle relative to the hull is the turret's angle: body is object A.
    AddJoint(def, "turret", "body", VectorF(kTurretPinX, kTurretPinY), "gun", VectorF(kGunPinX, kGunPinY),
             {{"basic", 0.0f}});
    def.mBuildScript = BuildScript(40, 8, "0.01") +
                       "-- The turret's spring holds the gun until it is aimed.\n"
                       "local turret = robot:GetJointByName(\"turret\")\n"
                       "if turret then turret:SetAngularSpring(60, 0) end\n";
    def.mUpdateScript = std::string(kParkingBrake) +
        "-- The gun follows the mouse; the left button or Enter fires.\n"
        "robot:GunAim1(robot:KeyMousePos_Aim(), \"gun\", \"body\", \"turret\", 60)\n"
        "if robot:KeyShoot_Down() then\n"
        "  scene:GunShot_Test2(robot:GetToyByName(\"gun\"), robot)\n"
        "end\n";
    def.mNotes = "A tank on four road wheels: hold a or d to drive, space to brake; the gun follows the mouse "
                 "and fires with the left button or Enter.";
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
    parts.push_back(ToyPicture{"Robots/tank_hull.png", TankHull()});
    parts.push_back(ToyPicture{"Robots/tank_wheel.png", RoadWheel()});
    parts.push_back(ToyPicture{"Robots/tank_gun.png", TankGun()});
    return parts;
}

bool WriteRobotFiles(const std::string& robotsFolder) {
    RobotDef spider;
    MakeSpider(spider);
    RobotDef buggy;
    MakeBuggy(buggy);
    RobotDef tank;
    MakeTank(tank);
    return WriteRobot(robotsFolder, spider) && WriteRobot(robotsFolder, buggy) && WriteRobot(robotsFolder, tank);
}

}  // namespace assets
}  // namespace ZRK
