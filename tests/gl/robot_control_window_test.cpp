#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/zrk_game.h"
#include "render/batch_builders.h"
#include "robots/robot_def.h"
#include "scene/bend_object.h"
#include "tests/support/game_passes.h"
#include "tests/support/sdl_events.h"
#include "tests/support/toy_picture_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::PassUntil;
using ZRK::test::PushKey;
using ZRK::test::PushMouseButton;
using ZRK::test::RunTicks;

namespace {

const char* const kBulletPicture = "Toys\\toy16.png";
const char* const kHeatPicture = "Particles\\heat01.png";

int CountBullets(const ZRKGame& game) {
    int n = 0;
    for (Toy* toy : game.mToys.mToys)
        if (toy->mName == FastName("bullet")) ++n;
    return n;
}

// A cart: a body with two motor-driven wheels on a flat floor and a gun on
// top that its update script fires on the shoot key.
void DefineCart(RobotDef& def) {
    def.SetName("cart");
    struct Part {
        const char* name;
        bool circle;
    };
    for (Part part : {Part{"body", false}, Part{"wheel1", true}, Part{"wheel3", true}, Part{"gun", false}}) {
        RobotObjectDef* object = def.mObjects.AddNew();
        object->mName.SetByString(part.name);
        object->mTexture = ZRK::test::kCratePicture;
        object->mCircleShape = part.circle;
    }
    def.mObjects[0]->mMaster = true;
    struct Link {
        const char* name;
        const char* b;
        VectorF onBody;
        VectorF onB;
    };
    for (Link link : {Link{"motor1", "wheel1", VectorF(-40, 40), VectorF(0, 0)},
                      Link{"motor2", "wheel3", VectorF(40, 40), VectorF(0, 0)},
                      Link{"gunjoint", "gun", VectorF(0, -40), VectorF(0, 40)}}) {
        RobotJointDef* joint = def.mJoints.AddNew();
        joint->mName.SetByString(link.name);
        joint->mObjectA.SetByString("body");
        joint->mObjectB.SetByString(link.b);
        joint->mPositionA = link.onBody;
        joint->mPositionB = link.onB;
        joint->mAByPicture = false;
        joint->mBByPicture = false;
    }
    def.mUpdateScript = "if robot:KeyShoot_Downed() then scene:GunShot_Test2(robot:GetToyByName('gun'), robot) end";
}

}  // namespace

// The program's own loop under X: keys and the mouse button pushed as SDL
// events drive the current robot and fire its gun.
TEST(RobotControlWindow, KeysDriveTheCurrentRobotAndTheMouseFiresItsGun) {
    ZRK::test::ToyPictureTree pictures;
    const std::string source = std::string(ZRK_SOURCE_DIR) + "/data";
    for (const char* picture : {ZRK::test::kCratePicture, kBulletPicture, kHeatPicture, kFontTextureName})
        ASSERT_TRUE(pictures.CopyPicture(source, picture));
    pictures.Library();

    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    game->InitSystems();
    ASSERT_TRUE(PassUntil(*game, [game] { return game->mInitialised; }));

    ASSERT_TRUE(game->mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
    std::unique_ptr<BendObject> floorOwner(new BendObject());
    const VectorF floor[4] = {VectorF(-3000, 100), VectorF(3000, 100), VectorF(3000, 300), VectorF(-3000, 300)};
    ASSERT_GE(game->mCollisionGrid.AddTerrainObject(floorOwner.get(), floor, 4, 0, false), 0);
    RobotDef def;
    DefineCart(def);
    Robot* robot = game->BuildRobotFromDef(false, &def, nullptr, VectorF(0, -40));
    ASSERT_NE(robot, nullptr);
    ASSERT_EQ(robot->mToys.mCount, 4);
    ASSERT_EQ(game->GetCurrentRobot(), robot);
    for (const char* motor : {"motor1", "motor2"}) robot->GetJointByName(motor)->SetMotor(true, 10, 8);

    // The cart settles on the floor, then d drives it one way and a turns it round.
    ASSERT_TRUE(RunTicks(*game, 210));
    Toy* body = robot->GetToyByName("body");
    const float start = body->mPosition.mX;
    PushKey(SDL_KEYDOWN, SDLK_d);
    ASSERT_TRUE(RunTicks(*game, 210));
    PushKey(SDL_KEYUP, SDLK_d);
    const float afterD = body->mPosition.mX;
    const float speedD = body->mVelocity.mX;
    EXPECT_GT(std::fabs(afterD - start), 30.0f) << start << " -> " << afterD;
    EXPECT_TRUE(robot->KeyRight_Down() || robot->KeyRight_Upped());

    PushKey(SDL_KEYDOWN, SDLK_a);
    ASSERT_TRUE(RunTicks(*game, 210));
    PushKey(SDL_KEYUP, SDLK_a);
    const float speedA = body->mVelocity.mX;
    EXPECT_LT(speedD * speedA, 0.0f) << speedD << " then " << speedA;
    EXPECT_FALSE(robot->mDead);

    // Mouse button 1 fires the gun once.
    ASSERT_EQ(CountBullets(*game), 0);
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 300, 300);
    EXPECT_TRUE(PassUntil(*game, [game] { return CountBullets(*game) > 0; }, 3));
    PushMouseButton(SDL_MOUSEBUTTONUP, 300, 300);
    EXPECT_EQ(CountBullets(*game), 1);

    // A robot save asks for a thumbnail: the next pass takes the request
    // (without a robot in the robot editor there is nothing to picture).
    game->mRobotThumbnailRequest = 1;
    int passCode = -1;
    ASSERT_TRUE(game->RunPass(&passCode));
    EXPECT_EQ(game->mRobotThumbnailRequest, 0);

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    int exitCode = -1;
    EXPECT_FALSE(game->RunPass(&exitCode));
    EXPECT_EQ(exitCode, 0);
    delete game;
    gGame = saved;
}
