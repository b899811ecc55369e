/*
 * Sets one hover zone or page request at a time on a single focused editor window, calls
 * UpdateCursor and compares the cursor the game then holds. The cases share one game, so each
 * starts from the cursor the case before it left.
 */
#include <gtest/gtest.h>

#include "game/zrk_game.h"

using namespace ZRK;

namespace {

// The cursor while an editor window has the focus: its hover zones first,
// then what its page asked for.
TEST(EditorCursor, HoverZonesThenThePageChoose) {
    // Kept so that the global game can be put back at the end.
    ZRKGame* saved = gGame;
    ZRKGame* game = new ZRKGame();
    EditWindow* window = game->mWindowManager.AddWindow();
    ASSERT_NE(window, nullptr);
    window->mVisible = 1;
    game->mWindowManager.mFocus = 0;
    game->mWindowManager.mAllHidden = false;
    struct Case {
        int32_t mHover;  // -1 none
        int32_t mPageCursor;
        int32_t mWant;
    };
    const Case cases[] = {
        {kHoverBottomRight, 0, kCursorResizeDiagonalDown}, {kHoverTopLeft, 0, kCursorResizeDiagonalDown},
        {kHoverBottomLeft, 0, kCursorResizeDiagonalUp},    {kHoverTopRight, 0, kCursorResizeDiagonalUp},
        {kHoverLeftEdge, 0, kCursorResizeHorizontal},      {kHoverRightEdge, 0, kCursorResizeHorizontal},
        {kHoverTopEdge, 0, kCursorResizeVertical},         {kHoverBottomEdge, 0, kCursorResizeVertical},
        {kHoverClose, 3, kCursorArrowCross},               {kHoverTitleStrip, 3, kCursorArrow},
        {-1, kHtmlCursorTextBeam, kCursorTextBeam},        {-1, kHtmlCursorHand, kCursorHand},
        {-1, kHtmlCursorCrosshair, kCursorCrosshair},      {-1, kHtmlCursorArrow, kCursorArrow},
        {-1, kHtmlCursorOther, kCursorArrow},  // an unknown request keeps the cursor
    };
    // Order matters for the last case: an unknown request changes nothing, so it expects the arrow
    // that the case before it set. The close and title cases carry a page request of 3 as well,
    // which the hover zone must override.
    for (const Case& c : cases) {
        for (uint8_t& hover : window->mHover) hover = 0;
        if (c.mHover >= 0) window->mHover[c.mHover] = 1;
        window->mPageCursorType = c.mPageCursor;
        game->UpdateCursor();
        EXPECT_EQ(game->mCurrentCursor, c.mWant) << c.mHover << " " << c.mPageCursor;
    }
    // All hidden: the game's own cursor.
    game->mWindowManager.mAllHidden = true;
    game->UpdateCursor();
    EXPECT_EQ(game->mCurrentCursor, kCursorCrosshair);
    delete game;
    gGame = saved;
}

}  // namespace
