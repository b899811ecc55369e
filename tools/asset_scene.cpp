#include "tools/asset_scene.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "foundation/byte_stream.h"
#include "render/image.h"
#include "scene/bend_object.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tools/asset_terrain.h"

namespace ZRK {
namespace assets {

namespace {

// The world, from west to east (y grows downward; "surface" is where the grass is, as the
// pictures come out once the engine trims them):
//   a lowland at surface 1280 .. 1330 from x -3880 to -700, walled by a boulder in the west:
//     the test toys drop onto it from (-1555, 790) .. (-2105, 1190), the heavy ball from
//     (-3000, 1200);
//   a ditch at surface 1480 .. 1560 from -740 to 700, lit by the light at (0, 1500);
//   a wooden jetty with its top at y 61 from -100 to 1180 over the ditch, where toy 12 lands
//     from (315, 2);
//   a steep grassy cliff from the ditch up to the mesa, 640 .. 1180;
//   the mesa at surface -20 .. 40 from 1150 to 2160, where the scenario's robots drop from
//     y -150 .. -170 and the camera starts (1500, 100);
//   a pit from 2120 to 3180 whose floor (surface 870 .. 920) holds the rock emitter at
//     (2596, 896);
//   the eastern plain at surface -20 .. 40 with a hill (top near -295) around the light at
//     (4000, 100), walled by a boulder near x 4960.
// Every ground piece has a darker deep piece behind it (layer -2, upside down, so that its
// grass lies far below), the layers -10, -6 and -4 hold far hills, near hills and clouds, and
// the farthest layer, -13, the sky.

const char* const kGround = "Terrain\\ground01.png";
const char* const kHill = "Terrain\\ground02.png";
const char* const kRamp = "Terrain\\ramp01.png";
const char* const kRock = "Terrain\\rock01.png";
const char* const kPlatform = "Terrain\\platform01.png";
const char* const kFarHills = "Scenery\\hills01.png";
const char* const kCloud = "Scenery\\cloud01.png";
const char* const kSky = "Scenery\\sky01.png";
const char* const kSkyFill = "Scenery\\sky02.png";

const ColorRGBA kWhite(255, 255, 255, 255);
const ColorRGBA kDeep(178, 164, 150, 255);
const ColorRGBA kFarHaze(214, 226, 238, 255);
const ColorRGBA kNearHills(150, 176, 164, 255);
const ColorRGBA kBackRock(150, 150, 162, 255);
const ColorRGBA kFrontRock(112, 102, 96, 255);

// The physics layer, where terrain collides, and the layers of the scenery.
const int kPhysics = 0;
const int kDeepLayer = -2;
const int kFront = 2;
const int kClouds = -4;
const int kNear = -6;
const int kFar = -10;
// The sky lies on the farthest layer, whose depth factor 0.05 shows 20 times
// the physics layer's view around the camera. At the camera's widest zoom (32)
// the view of a window of up to 9:1 (either way) reaches less than 970,000
// units from the camera, so a sky a million units each way from the origin
// covers the view wherever the camera goes in the world (+-5000) and far
// beyond. Its gradient runs from kSkyTop down to kSkyFoot, where it meets the
// far hills' own sky; plain colour continues above and below it, each plain
// piece drawn a little over the gradient's edge so that no seam shows.
const int kSkyLayer = -13;
const float kSkyReach = 1000000.0f;
const float kSkyGradientTop = -30000.0f;
const float kSkyGradientFoot = 0.0f;
const float kSkyOverlap = 200.0f;

// A ground strip is 640 units deep (its picture 2.5 times as high); the part below its top
// edge that is solid everywhere is 560 units, so the deep piece starts 480 below the top.
const float kStripDepth = 640.0f;
const float kDeepOffset = 480.0f;

// One bend object: the picture stretched over the quad with vertical sides from x0 to x1,
// whose top edge runs from y0 (at x0) to y1 (at x1) and which is `height` deep; `sag` bends
// the top and bottom edges down by that much at their middle; an upside-down piece shows the
// picture turned by half a turn.
struct Piece {
    const char* mPicture;
    int mLayer;
    float mX0, mX1;
    float mY0, mY1;
    float mHeight;
    float mSag;
    bool mCollides;
    bool mUpsideDown;
    ColorRGBA mFill;
    bool mLit = true;  // lit by the scene's lights
};

Piece Ground(float x0, float x1, float y0, float y1, float sag = 0) {
    return {kGround, kPhysics, x0, x1, y0, y1, kStripDepth, sag, true, false, kWhite};
}

Piece Deep(float x0, float x1, float y0, float y1) {
    return {kGround, kDeepLayer, x0, x1, y0 + kDeepOffset, y1 + kDeepOffset, kStripDepth, 0, false, true, kDeep};
}

Piece Scenery(const char* picture, int layer, float x0, float x1, float y0, float height, ColorRGBA fill) {
    return {picture, layer, x0, x1, y0, y0, height, 0, false, false, fill};
}

Piece Solid(const char* picture, float x0, float x1, float y0, float height) {
    return {picture, kPhysics, x0, x1, y0, y0, height, 0, true, false, kWhite};
}

// The sky's three unlit pieces across the whole width: the gradient, and the
// plain top and foot colours beyond it.
void AddSky(std::vector<Piece>& pieces) {
    const ColorRGBA top(kSkyTop[0], kSkyTop[1], kSkyTop[2], 255);
    const ColorRGBA foot(kSkyFoot[0], kSkyFoot[1], kSkyFoot[2], 255);
    const float r = kSkyReach;
    pieces.push_back({kSky, kSkyLayer, -r, r, kSkyGradientTop, kSkyGradientTop, kSkyGradientFoot - kSkyGradientTop, 0,
                      false, false, kWhite, false});
    pieces.push_back({kSkyFill, kSkyLayer, -r, r, -r, -r, kSkyGradientTop + kSkyOverlap + r, 0, false, false, top,
                      false});
    pieces.push_back({kSkyFill, kSkyLayer, -r, r, kSkyGradientFoot - kSkyOverlap, kSkyGradientFoot - kSkyOverlap,
                      r - kSkyGradientFoot + kSkyOverlap, 0, false, false, foot, false});
}

std::vector<Piece> ScenePieces() {
    std::vector<Piece> pieces;
    // The sky behind everything.
    AddSky(pieces);
    // The deep pieces first: they are drawn behind everything of their layer.
    const float strips[][4] = {
        {-3760, -2730, 1270, 1270}, {-2770, -1740, 1270, 1270}, {-1780, -700, 1270, 1270},  // lowland
        {-740, 700, 1460, 1460},                                                             // ditch
        {1150, 2160, -30, -30},                                                              // mesa
        {2120, 2480, -30, 860}, {2440, 2760, 860, 860}, {2720, 3180, 860, -30},              // pit
        {3120, 4140, -30, -30}, {4100, 4980, -30, -30},                                      // east
    };
    for (const auto& s : strips) pieces.push_back(Deep(s[0], s[1], s[2], s[3]));
    // A second row under the mesa and the pit, seen from the ditch and the pit floor.
    pieces.push_back(Deep(1150, 2200, 520, 520));
    pieces.push_back(Deep(2100, 3200, 960, 960));
    // Boulders behind the robots and the toys.
    pieces.push_back(Scenery(kRock, kDeepLayer, 1800, 2010, -110, 158, kBackRock));
    pieces.push_back(Scenery(kRock, kDeepLayer, -2560, -2330, 1180, 172, kBackRock));

    // The physics layer.
    pieces.push_back(Solid(kRock, -3880, -3580, 1090, 280));  // the western wall
    for (int i = 0; i < 3; ++i) pieces.push_back(Ground(strips[i][0], strips[i][1], strips[i][2], strips[i][3]));
    pieces.push_back(Ground(strips[3][0], strips[3][1], strips[3][2], strips[3][3], 30));  // the ditch
    pieces.push_back(Solid(kRamp, 640, 1180, 40, 1520));                                  // the cliff
    pieces.push_back(Ground(strips[4][0], strips[4][1], strips[4][2], strips[4][3]));      // the mesa
    pieces.push_back(Solid(kPlatform, -100, 1180, 60, 58));                               // the jetty
    for (int i = 5; i < 10; ++i) pieces.push_back(Ground(strips[i][0], strips[i][1], strips[i][2], strips[i][3]));
    pieces.push_back(Solid(kHill, 3740, 4260, -300, 384));  // under the eastern light
    pieces.push_back(Solid(kRock, 4700, 4960, -200, 290));  // the eastern wall

    // In front of the physics layer: a dark boulder at the step down into the ditch.
    pieces.push_back(Scenery(kRock, kFront, -830, -570, 1390, 200, kFrontRock));

    // Far hills, a broad band around the whole world.
    for (int i = 0; i < 6; ++i) {
        const float x0 = -9216.0f + 3072.0f * static_cast<float>(i);
        pieces.push_back(Scenery(kFarHills, kFar, x0, x0 + 3072.0f, -1000, 1280, kFarHaze));
    }
    // Near hills: low behind the lowland, high behind the mesa and the east.
    for (float x0 : {-4600.0f, -3500.0f, -2400.0f, -1300.0f})
        pieces.push_back(Scenery(kHill, kNear, x0, x0 + 1230.0f, 850, 512, kNearHills));
    for (float x0 : {-200.0f, 900.0f, 2000.0f, 3100.0f, 4200.0f})
        pieces.push_back(Scenery(kHill, kNear, x0, x0 + 1230.0f, -380, 512, kNearHills));
    // Clouds; the two over the lowland are lit by the light at (-2000, -300).
    const float clouds[][3] = {{-2250, -20, 2.0f}, {-1850, -330, 1.6f}, {-3300, 480, 2.2f}, {-700, 640, 1.8f},
                               {350, -520, 2.0f},  {1600, -430, 1.6f}, {2850, -400, 2.2f},  {4050, -540, 1.8f}};
    for (const auto& c : clouds)
        pieces.push_back(Scenery(kCloud, kClouds, c[0], c[0] + 256.0f * c[2], c[1], 128.0f * c[2], kWhite));
    return pieces;
}

// The robots the scenario places: the player drives the last one built.
struct Placement {
    const char* mFile;
    float mX, mY;
};
const Placement kRobots[] = {{"buggy1.robot", 1300, -150}, {"tank1.robot", 1950, -170}, {"spider1.robot", 1620, -160}};

// The size the engine gives the picture once it is loaded: the engine's own trimming of the
// pixels the PNG file holds (alpha below the cutoff written as 0).
VectorI LoadedSize(const TerrainPicture& picture) {
    const Canvas& canvas = picture.mCanvas;
    Image image;
    const int32_t bytes = canvas.mWidth * canvas.mHeight * 4;
    image.mPixels.Resize(bytes, bytes);
    image.mPixels.Fill(0);
    for (int32_t i = 0; i < canvas.mWidth * canvas.mHeight; ++i) {
        const long alpha = std::lround(Clamp01(canvas.mPixels[i].mA) * 255.0f);
        if (alpha >= picture.mAlphaCutoff && alpha > 0) image.mPixels[i * 4 + 3] = static_cast<uint8_t>(alpha);
    }
    image.mFullWidth = image.mKeptWidth = canvas.mWidth;
    image.mFullHeight = image.mKeptHeight = canvas.mHeight;
    image.mOpaqueRect = RectI(0, 0, canvas.mWidth, canvas.mHeight);
    image.mChannels = 4;
    image.TrimToAlpha();
    return VectorI(image.mKeptWidth, image.mKeptHeight);
}

bool FindSize(const std::vector<TerrainPicture>& pictures, const std::string& name, VectorI& size) {
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    for (const TerrainPicture& picture : pictures) {
        if (picture.mName != slashed) continue;
        size = LoadedSize(picture);
        return true;
    }
    return false;
}

// Straight edges through the four corners (clockwise from the top left), the vectors at the
// thirds; the top and bottom edges bent down by `sag` at their middle.
void SetQuad(BendGrid& grid, const VectorF corners[4], float sag) {
    // The middle of a cubic edge moves by three quarters of its control points' offset.
    const VectorF bend(0.0f, sag / 0.75f);
    for (int edge = 0; edge < 4; ++edge) {
        Bezier& b = grid.mEdges[edge];
        b.mStart = corners[edge];
        b.mEnd = corners[(edge + 1) % 4];
        b.mStartVector = (b.mEnd - b.mStart) * (1.0f / 3.0f);
        b.mEndVector = (b.mStart - b.mEnd) * (1.0f / 3.0f);
        if (edge == kBendEdgeTop || edge == kBendEdgeBottom) {
            b.mStartVector = b.mStartVector + bend;
            b.mEndVector = b.mEndVector + bend;
        }
    }
    grid.mDirty = true;
}

bool MakeObject(const Piece& piece, const std::vector<TerrainPicture>& pictures, BendObject& object) {
    VectorI size;
    if (!FindSize(pictures, piece.mPicture, size)) {
        std::fprintf(stderr, "asset_generator: the scene names %s, which is not painted\n", piece.mPicture);
        return false;
    }
    object.mOrigTextureFn = piece.mPicture;
    object.mLayer = piece.mLayer;
    object.mCollisions = piece.mCollides;
    object.SetFillColor(piece.mFill);
    object.mFillBatch.mMaterial.mLighting = piece.mLit ? 1 : 0;
    const VectorF tl(piece.mX0, piece.mY0), tr(piece.mX1, piece.mY1);
    const VectorF br(piece.mX1, piece.mY1 + piece.mHeight), bl(piece.mX0, piece.mY0 + piece.mHeight);
    const VectorF upright[4] = {tl, tr, br, bl};
    const VectorF turned[4] = {br, bl, tl, tr};
    SetQuad(object.mGrid, piece.mUpsideDown ? turned : upright, piece.mUpsideDown ? -piece.mSag : piece.mSag);
    return object.mGrid.SetCellCounts(BendObject::CellCountsFromTexture(size));
}

}  // namespace

bool WriteDefaultScene(const std::string& path, const std::vector<TerrainPicture>& pictures) {
    Scene scene;
    Scenario scenario;
    scene.mCurrentScenario = &scenario;
    scene.mLayers.ResetDefaults();
    for (const Piece& piece : ScenePieces()) {
        BendObject* object = scene.mBendObjects.AddNew();
        if (!object || !MakeObject(piece, pictures, *object)) return false;
    }
    scene.AssignObjectsToLayers();
    for (const Placement& robot : kRobots) {
        scenario.AddRobot(robot.mFile);
        scenario.SetSelectedRobotPosition(VectorF(robot.mX, robot.mY));
    }
    ByteStream stream;
    WriteSceneFile(scene, stream);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!stream.SaveToFile(path)) {
        std::fprintf(stderr, "asset_generator: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%-36s %4d objects, %d robots\n", "Scenes/Scene01.zrs", scene.mBendObjects.mCount,
                scenario.GetRobotsCount());
    return true;
}

}  // namespace assets
}  // namespace ZRK
