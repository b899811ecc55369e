// The player's control of the driven robot: the key block filled from the
// keyboard and the mouse, the built-in drive program for motors, brakes and
// wheels, and the guns: aiming a gun joint and firing a bullet toy.
#include <SDL.h>

#include <cmath>

#include "foundation/input_devices.h"
#include "foundation/text.h"
#include "robots/robot.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

const float kThreeHalfPi = 4.712389f;
// The gun never aims into the band between these angles (above the base).
const float kAimBandLow = 0.6f;
const float kAimBandHigh = 2.5415926f;  // pi - 0.6

const float kBrakeRequest = 30.0f;
const uint32_t kGunShotDelay = 50;

// The seven keys of the block in their order, with their key codes.
const int32_t kRobotKeyCodes[kRobotKeyCount] = {SDLK_w, SDLK_s, SDLK_a, SDLK_d, SDLK_SPACE, SDLK_UP, SDLK_DOWN};

const char* const kMotorNames[] = {"motor1", "motor2", "motor3", "motor4", "motor5", "motor6", "motor7"};
const char* const kWheelNames[] = {"wheel1", "wheel2", "wheel3", "wheel4", "wheel5", "wheel6", "wheel7"};

// The three bytes of a key: went down this frame, held, went up this frame.
void SetKeyBytes(uint8_t* bytes, bool downed, bool down, bool upped) {
    bytes[kKeyDowned] = downed ? 1 : 0;
    bytes[kKeyDown] = down ? 1 : 0;
    bytes[kKeyUpped] = upped ? 1 : 0;
}

}  // namespace

void Scene::UpdateRobotKeys(const InputDevices& in, bool& edgesDelivered, bool releaseAll) {
    uint8_t* bytes = mKeyBlock.mBytes;
    if (releaseAll) {
        for (int32_t key = 0; key <= kRobotKeyCount; ++key) {
            // Shoot follows the seven keys, at its own offset.
            uint8_t* k = key < kRobotKeyCount ? bytes + 3 * key : bytes + kKeyBlockShoot;
            k[kKeyUpped] = k[kKeyDown];
            k[kKeyDowned] = 0;
            k[kKeyDown] = 0;
        }
        bytes[kKeyBlockNextRobot] = 0;
        bytes[kKeyBlockPrevRobot] = 0;
    } else {
        mKeyBlock.SetFloat(kKeyBlockAimPoint, mMouseWorldPosition.mX);
        mKeyBlock.SetFloat(kKeyBlockAimPoint + 4, mMouseWorldPosition.mY);
        for (int32_t key = 0; key < kRobotKeyCount; ++key) {
            const int32_t code = kRobotKeyCodes[key];
            SetKeyBytes(bytes + 3 * key, in.IsKeyPressed(0, code), in.IsKeyDown(0, code), in.IsKeyReleased(0, code));
        }
        SetKeyBytes(bytes + kKeyBlockShoot,
                    in.IsMouseButtonPressed(0, SDL_BUTTON_LEFT) || in.IsKeyPressed(0, SDLK_RETURN),
                    in.IsMouseButtonDown(0, SDL_BUTTON_LEFT) || in.IsKeyDown(0, SDLK_RETURN),
                    in.IsMouseButtonReleased(0, SDL_BUTTON_LEFT) || in.IsKeyReleased(0, SDLK_RETURN));
        bytes[kKeyBlockNextRobot] = in.IsKeyPressed(0, SDLK_e) ? 1 : 0;
        bytes[kKeyBlockPrevRobot] = in.IsKeyPressed(0, SDLK_q) ? 1 : 0;
    }
    if (edgesDelivered) {
        // An earlier tick of this frame took the presses and releases; the
        // held keys stay held.
        for (int32_t key = 0; key <= kRobotKeyCount; ++key) {
            uint8_t* k = key < kRobotKeyCount ? bytes + 3 * key : bytes + kKeyBlockShoot;
            k[kKeyDowned] = 0;
            k[kKeyUpped] = 0;
        }
        bytes[kKeyBlockNextRobot] = 0;
        bytes[kKeyBlockPrevRobot] = 0;
    }
    edgesDelivered = true;
}

void Scene::ControlRobots(const KeyBlock& keys) {
    Robot* robot = GetCurrentRobot();
    if (!robot || robot->mDead) return;
    robot->SetKeys(keys);
    if (mGunShotCounter < mGunShotDelay) ++mGunShotCounter;

    Joint* motors[7];
    for (int32_t i = 0; i < 7; ++i) motors[i] = robot->GetJointByName(kMotorNames[i]);
    const uint8_t* bytes = keys.mBytes;
    float throttle = 0;
    if (bytes[kKeyBlockLeft + kKeyDown])
        throttle = -1;
    else if (bytes[kKeyBlockRight + kKeyDown])
        throttle = 1;
    if (throttle != 0)
        for (Joint* motor : motors)
            if (motor) motor->DoMotorForce(throttle, false);
    if (bytes[kKeyBlockBrake + kKeyDown])
        for (Joint* motor : motors)
            if (motor) motor->DoBrakeMotor(kBrakeRequest);

    // All wheels turn alike: each takes the mean of their angular velocities.
    Toy* wheels[7];
    int32_t found = 0;
    float sum = 0;
    for (const char* name : kWheelNames) {
        Toy* wheel = robot->GetToyByName(name);
        if (!wheel) continue;
        wheels[found++] = wheel;
        sum += wheel->mWorkAngularVelocity;
    }
    if (found == 0) return;
    const float mean = sum / static_cast<float>(found);
    for (int32_t i = 0; i < found; ++i) wheels[i]->mWorkAngularVelocity = mean;
}

float GunAimLimit(float v) {
    if (v > kAimBandLow && v <= kHalfPi) return kAimBandLow;
    if (v > kHalfPi && v < kAimBandHigh) return kAimBandHigh;
    return v;
}

float GunSpringAngle(float a, float w) {
    if ((w >= 0 && w <= kHalfPi && a > kHalfPi && a < kThreeHalfPi) || (w >= kThreeHalfPi && a > kHalfPi && a < kPi))
        return w - kHalfPi;
    if ((w >= kHalfPi && w <= kPi && (a > kThreeHalfPi || a < kHalfPi)) || (w >= kPi && w <= kThreeHalfPi && a < kHalfPi))
        return w + kHalfPi;
    return a;
}

void Robot::GunAim1(VectorF target, const std::string& gunName, const std::string& baseName,
                    const std::string& jointName, float power) {
    Toy* gun = GetToyByName(gunName);
    Toy* base = GetToyByName(baseName);
    Joint* joint = GetJointByName(jointName);
    if (!gun || !base || !joint) return;
    const VectorF d = target - gun->mPosition;
    const float aim = WrapToRange(std::atan2(d.mY, -d.mX) - base->mOrientation, 0, kTwoPi);
    const float present = WrapToRange(gun->mOrientation - base->mOrientation, 0, kTwoPi);
    joint->SetAngularSpring(power, GunSpringAngle(GunAimLimit(aim), present));
}

void Scene::GunShot_Test2(Toy* gun, Robot* robot) {
    if (!gun || !robot || mGunShotCounter < mGunShotDelay) return;
    VectorF muzzle(-60, 0);
    muzzle.Rotate(gun->mOrientation);
    VectorF velocity = muzzle;
    velocity.Normalize(3000);
    velocity = velocity + gun->mVelocity;

    Toy* bullet = AddToy("bullet", nullptr, "Toys\\toy16.png", gun->mPosition + muzzle, 0, velocity, 0, 0.8f,
                         VectorF(0.7f, 0.7f), 3.0f, true, 0);
    if (bullet) {
        bullet->mMinimalImpulseToBreakHull = 0.1f;
        bullet->mMinimalImpulseToBreakCore = 0.1f;
        bullet->mBreakToyToMoreParts = 14;
        bullet->mMotionBlurIntensity = 1.5f;
        bullet->mIsBullet = 1;
        bullet->mBulletExplosion = BulletExplosion{300.0f, 250000000.0f, 0.00000001f};
        for (Toy* toy : robot->mToys) {
            if (!toy || toy->mId < 0) continue;
            bullet->mCollideWithId[toy->mId] = 0;
            toy->mCollideWithId[bullet->mId] = 0;
        }
        // The heat at the muzzle drifts with the bullet; without a bullet
        // there is no velocity to give it, so no heat either.
        const VectorF shot = bullet->mVelocity;
        if (ParticleSystem* heat = AddSceneParticles("Particles\\heat01.png", 0))
            heat->SetupShotHeat(gun->LocalToWorld(VectorF(-65, 0)), shot * 0.2f);
        // The recoil.
        gun->ApplyImpulseAt(gun->LocalToWorld(VectorF(-60, 0)), VectorF(-shot.mX, -shot.mY), bullet->mMass);
    }
    mGunShotCounter = 0;
    mGunShotDelay = kGunShotDelay;
}

}  // namespace ZRK
