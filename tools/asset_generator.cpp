// Paints the engine's own pictures and writes them as PNG files into a texture folder tree,
// and writes the default scene file, the scene's robots and the edit pages' controls into the
// folders beside it.
//
//   cmake --build build --target asset_generator
//   build/tools/asset_generator data/Textures
//
// The output is committed under data/Textures, data/Scenes, data/Robots and data/Editor; run the
// generator again only after changing it, and commit what it writes. Glyphs come from
// DejaVu Sans Mono Bold, rendered with FreeType (a second argument may name another font
// file). When the robots or their pictures changed, draw their thumbnails again with
// data/bin/robot_thumbnails (tools/robot_thumbnails.cpp).
#include <IL/il.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/asset_canvas.h"
#include "tools/asset_editor.h"
#include "tools/asset_editor_pages.h"
#include "tools/asset_font.h"
#include "tools/asset_particles.h"
#include "tools/asset_robots.h"
#include "tools/asset_scene.h"
#include "tools/asset_terrain.h"
#include "tools/asset_toys.h"

using namespace ZRK::assets;

namespace {

const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

bool Write(const std::string& root, const std::string& name, const Canvas& canvas, int alphaCutoff) {
    std::filesystem::path path = std::filesystem::path(root) / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!canvas.SavePng(path.string(), alphaCutoff)) return false;
    std::printf("%-36s %4d x %-4d\n", name.c_str(), canvas.mWidth, canvas.mHeight);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <texture folder> [font file]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    std::string font = argc > 2 ? argv[2] : kDefaultFont;
    ilInit();

    bool ok = true;
    Canvas fontPicture(1, 1);
    ok = PaintFont(font, fontPicture) && Write(root, "Fonts/FontWhite.png", fontPicture, 1) && ok;

    ok = Write(root, "Editor/EditWindowFrameStuff.png", PaintWindowFrame(), 1) && ok;
    ok = Write(root, "Editor/white.png", PaintWhite(), 1) && ok;
    for (int mode = 0; mode < 3; ++mode) {
        std::string base = "Editor/button" + std::to_string(mode + 1);
        ok = Write(root, base + "a.png", PaintRobotEditorButton(mode, true), 1) && ok;
        ok = Write(root, base + "b.png", PaintRobotEditorButton(mode, false), 1) && ok;
    }
    ok = Write(root, "Editor/timeline_bar1.png", PaintTimelineMark(), 1) && ok;
    ok = Write(root, "Editor/timeline_bar2.png", PaintTimelinePlayHead(), 1) && ok;

    // The robots' parts are toys as well.
    std::vector<ToyPicture> toys = PaintToys();
    for (ToyPicture& part : PaintRobotParts()) toys.push_back(std::move(part));
    for (const ToyPicture& toy : toys) {
        // The outline tracer follows one region only: a toy picture must be a single shape.
        if (CountSolidRegions(toy.mCanvas, kToyAlphaCutoff) != 1) {
            std::fprintf(stderr, "asset_generator: %s is not one solid shape\n", toy.mName.c_str());
            ok = false;
        }
        ok = Write(root, toy.mName, toy.mCanvas, kToyAlphaCutoff) && ok;
    }
    const std::vector<TerrainPicture> terrain = PaintTerrain();
    for (const TerrainPicture& picture : terrain)
        ok = Write(root, picture.mName, picture.mCanvas, picture.mAlphaCutoff) && ok;
    // The scene file lives beside the texture folder.
    ok = WriteDefaultScene((std::filesystem::path(root) / ".." / "Scenes" / "Scene01.zrs").string(), terrain) && ok;

    ok = Write(root, "Particles/rock.png", PaintRockParticle(), 1) && ok;
    ok = Write(root, "Particles/shot.png", PaintShotParticle(), 1) && ok;
    ok = Write(root, "Particles/heat01.png", PaintHeatParticle(), 1) && ok;

    // The robots of the default scene beside the texture folder.
    const std::filesystem::path robots = (std::filesystem::path(root) / ".." / "Robots").lexically_normal();
    std::error_code error;
    std::filesystem::create_directories(robots, error);
    ok = WriteRobotFiles(robots.string()) && ok;

    // The controls of the edit pages beside the texture folder.
    const std::filesystem::path editor = (std::filesystem::path(root) / ".." / "Editor").lexically_normal();
    std::filesystem::create_directories(editor, error);
    ok = WriteEditorBuilder((editor / "zrk_editor_builder.zrk").string()) && ok;
    return ok ? 0 : 1;
}
