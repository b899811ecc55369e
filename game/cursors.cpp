// The nine mouse cursors, each 32 rows of 32 characters: 'X' black, '.' white,
// 'O' inverts the screen, ' ' transparent.
#include "game/zrk_game.h"

#include <cstring>

namespace ZRK {

namespace {

// Arrow, hot spot (0, 0)
const char* const kArrowPicture[32] = {
    "X                               ",
    "XX                              ",
    "X.X                             ",
    "X..X                            ",
    "X...X                           ",
    "X....X                          ",
    "X.....X                         ",
    "X......X                        ",
    "X.......X                       ",
    "X........X                      ",
    "X.........X                     ",
    "X..........X                    ",
    "X...........X                   ",
    "X............X                  ",
    "X......XXXXXXXX                 ",
    "X...X..X                        ",
    "X..XX..X                        ",
    "X.X  X..X                       ",
    "XX   X..X                       ",
    "X     X..X                      ",
    "      X..X                      ",
    "       X..X                     ",
    "       XXX                      ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// Crosshair, hot spot (15, 15)
const char* const kCrosshairPicture[32] = {
    "                                ",
    "                                ",
    "              XXX               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              XXX               ",
    "                                ",
    "  XXXXXXXXXXX     XXXXXXXXXXX   ",
    "  X.........X     X.........X   ",
    "  XXXXXXXXXXX     XXXXXXXXXXX   ",
    "                                ",
    "              XXX               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              XXX               ",
    "                                ",
    "                                ",
    "                                ",
};

// TextBeam, hot spot (15, 15)
const char* const kTextBeamPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "            OOOOOOO             ",
    "              OOO               ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "               O                ",
    "              OOO               ",
    "            OOOOOOO             ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// Hand, hot spot (5, 0)
const char* const kHandPicture[32] = {
    "     XX                         ",
    "    X..X                        ",
    "    X..X                        ",
    "    X..X                        ",
    "    X..X                        ",
    "    X..XXX                      ",
    "    X..X..XXX                   ",
    "    X..X..X..XX                 ",
    " XX X..X..X..X.X                ",
    " X..X..X..X..X..X               ",
    " X...X........X.X               ",
    "  X...........X.X               ",
    "   X.............X              ",
    "   X.............X              ",
    "    X............X              ",
    "    X...........X               ",
    "     X..........X               ",
    "     X.........X                ",
    "      X........X                ",
    "      X........X                ",
    "      XXXXXXXXXX                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// ResizeDiagonalDown, hot spot (15, 15)
const char* const kResizeDiagonalDownPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "     XXXXXXX                    ",
    "     X.....X                    ",
    "     X....X                     ",
    "     X...X                      ",
    "     X....X                     ",
    "     X.XX..X                    ",
    "     XX  X..X                   ",
    "          X..X                  ",
    "           X..X                 ",
    "            X..X                ",
    "             X..X               ",
    "              X..X              ",
    "               X..X             ",
    "                X..X  XX        ",
    "                 X..XX.X        ",
    "                  X....X        ",
    "                   X...X        ",
    "                  X....X        ",
    "                 X.....X        ",
    "                 XXXXXXX        ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// ResizeDiagonalUp, hot spot (15, 15)
const char* const kResizeDiagonalUpPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                   XXXXXXX      ",
    "                   X.....X      ",
    "                    X....X      ",
    "                     X...X      ",
    "                    X....X      ",
    "                   X..XX.X      ",
    "                  X..X  XX      ",
    "                 X..X           ",
    "                X..X            ",
    "               X..X             ",
    "              X..X              ",
    "             X..X               ",
    "            X..X                ",
    "       XX  X..X                 ",
    "       X.XX..X                  ",
    "       X....X                   ",
    "       X...X                    ",
    "       X....X                   ",
    "       X.....X                  ",
    "       XXXXXXX                  ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// ResizeVertical, hot spot (15, 15)
const char* const kResizeVerticalPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "               X                ",
    "              X.X               ",
    "             X...X              ",
    "            X.....X             ",
    "           X.......X            ",
    "          X.........X           ",
    "          XXXXX.XXXXX           ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "              X.X               ",
    "          XXXXX.XXXXX           ",
    "          X.........X           ",
    "           X.......X            ",
    "            X.....X             ",
    "             X...X              ",
    "              X.X               ",
    "               X                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// ResizeHorizontal, hot spot (15, 15)
const char* const kResizeHorizontalPicture[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "         XX         XX          ",
    "        X.X         X.X         ",
    "       X..X         X..X        ",
    "      X...X         X...X       ",
    "     X....XXXXXXXXXXX....X      ",
    "    X.....................X     ",
    "     X....XXXXXXXXXXX....X      ",
    "      X...X         X...X       ",
    "       X..X         X..X        ",
    "        X.X         X.X         ",
    "         XX         XX          ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// ArrowCross, hot spot (0, 0): the arrow with a small X below and to the
// right of its tip, painted over the arrow's rows at start.
const char* const kCrossMark[5] = {"X   X", " X X ", "  X  ", " X X ", "X   X"};
// Left column and top row of the painted mark. It is five by five, so it covers columns 17 to 21
// and rows 23 to 27. The arrow ends in row 22 and reaches no further right than column 14, so the
// mark lands on blanks only. Neither value may exceed 27: a mark starting at column 28 would write
// its last column over the terminator at index 32.
const int kCrossMarkX = 17;
const int kCrossMarkY = 23;

// Builds the ninth picture from the arrow instead of storing it as another table, so a change to
// the arrow's rows shows up in both cursors. The result has the same shape as the literal tables,
// an array of 32 row pointers, which lets MakeCursorFromAscii read it like the others.
struct ArrowCrossPicture {
    // 32 characters and the terminating zero for each row; the terminator has to be there because
    // MakeCursorFromAscii measures rows with strlen.
    char mRows[32][33];
    // Each entry points into mRows of this same object. A copy of the struct would still point at
    // the rows of the object it was copied from, so it must be used in place.
    const char* mPointers[32];
    // Works in two passes, since the mark can only be painted once the arrow's rows are writable
    // copies; the string literals themselves must not be modified.
    ArrowCrossPicture() {
        for (int y = 0; y < 32; ++y) {
            // 33 bytes take the terminator along with the 32 characters, which requires every row
            // of kArrowPicture to be a full 32 characters long. A shorter literal would be read
            // past its end.
            std::memcpy(mRows[y], kArrowPicture[y], 33);
            mPointers[y] = mRows[y];
        }
        // Only the X cells of the mark are written, so its blanks leave the arrow's own characters
        // in place. For y = 1 and x = 3 the cell is an X, and it goes to row 24, column 20.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (kCrossMark[y][x] == 'X') mRows[kCrossMarkY + y][kCrossMarkX + x] = 'X';
    }
};
// Filled by its constructor during static initialization. That needs kArrowPicture to be ready,
// which it is: a table of string literal addresses is constant-initialized before constructors of
// static objects run.
const ArrowCrossPicture kArrowCross;
// Gives the built picture the same pointer type as the literal tables decay to, so it fits in
// kCursorPictures. The address is fixed from the start, but the pointers behind it are set only
// once kArrowCross has been constructed.
const char* const* const kArrowCrossPicture = kArrowCross.mPointers;


// Ties a picture to its hot spot. Nothing is owned here: the rows live in static storage for the
// whole run.
struct CursorPicture {
    // Must lead to 32 row pointers, because MakeCursorFromAscii reads that many without checking;
    // the type does not carry the count.
    const char* const* mRows;
    // The pixel of the picture that marks the mouse position, counted from the top left corner.
    // Both values have to stay within 0 to 31, as SDL refuses a hot spot outside the picture. The
    // hand's (5, 0), for example, is the tip of its raised finger.
    int mHotX, mHotY;
};

// By role, in slot order.
const CursorPicture kCursorPictures[kCursorCount] = {
    {kArrowPicture, 0, 0},
    {kCrosshairPicture, 15, 15},
    {kTextBeamPicture, 15, 15},
    {kHandPicture, 5, 0},
    {kResizeDiagonalDownPicture, 15, 15},
    {kResizeDiagonalUpPicture, 15, 15},
    {kResizeVerticalPicture, 15, 15},
    {kResizeHorizontalPicture, 15, 15},
    {kArrowCrossPicture, 0, 0},
};

}  // namespace

// Packs the characters into the two one-bit planes SDL expects, 32 rows of 4 bytes each, and lets
// SDL build the cursor from them. Data and mask bits together select one of four pixel kinds. The
// result is null when SDL fails, and otherwise belongs to the caller.
SDL_Cursor* MakeCursorFromAscii(const char* const rows[32], int hotX, int hotY) {
    Uint8 data[128];
    Uint8 mask[128];
    // Both planes start at zero, which is the transparent pixel, so the loop only has to set bits
    // and can skip blanks.
    std::memset(data, 0, sizeof(data));
    std::memset(mask, 0, sizeof(mask));
    for (int y = 0; y < 32; ++y) {
        const char* row = rows[y];
        // Measured so that a row may be shorter than 32 characters: the missing cells stay
        // transparent. A row "X.X" sets pixels 0 to 2 and leaves 3 to 31 alone. Characters past
        // the 32nd are ignored.
        size_t length = std::strlen(row);
        for (int x = 0; x < 32 && static_cast<size_t>(x) < length; ++x) {
            // Four bytes to a row and eight pixels to a byte. Pixel x = 10 in row y = 3 falls in
            // byte 3 * 4 + 1 = 13.
            int byte = y * 4 + x / 8;
            // The leftmost pixel of a byte is its highest bit, so x = 10 gives 0x80 >> 2 = 0x20.
            // Reversing the order would mirror each group of eight pixels.
            Uint8 bit = static_cast<Uint8>(0x80 >> (x % 8));  // most significant first
            switch (row[x]) {
                // Data and mask both set mean black. Row 3 of the arrow, "X..X", thus ends up as
                // data 0x90 and mask 0xF0 in byte 12.
                case 'X': data[byte] |= bit; mask[byte] |= bit; break;
                // Mask alone means white.
                case '.': mask[byte] |= bit; break;
                // Data without mask inverts the screen where the platform supports it; elsewhere
                // SDL shows such pixels black. The text beam consists entirely of these.
                case 'O': data[byte] |= bit; break;
                // A space, like any other character, leaves both bits clear and the pixel
                // transparent.
                default: break;
            }
        }
    }
    // SDL copies both planes, so the local arrays may go out of scope afterwards.
    return SDL_CreateCursor(data, mask, 32, 32, hotX, hotY);
}

// Makes one cursor per role, files it under the slot that mCursorSlots assigns to the role, and
// then shows the crosshair.
void ZRKGame::CreateCursors() {
    // Cursors of an earlier call are kept: SDL may still show one of them.
    for (int role = 0; role < kCursorCount; ++role) {
        // The role indexes both this table and mCursorSlots, so the order of the pictures has to
        // match the role constants. If kCursorCount grew without a new row here, the extra entry
        // would have null rows, which MakeCursorFromAscii would dereference.
        const CursorPicture& picture = kCursorPictures[role];
        // A failed creation stores null in the slot, and the loop goes on with the remaining
        // roles.
        mCursors[mCursorSlots[role]] = MakeCursorFromAscii(picture.mRows, picture.mHotX, picture.mHotY);
    }
    // Holds a slot, not a role, so it can index mCursors directly.
    mCurrentCursor = mCursorSlots[kCursorCrosshair];
    // If the crosshair could not be made, SDL keeps showing the cursor it already has, although
    // mCurrentCursor names the crosshair's slot.
    if (mCursors[mCurrentCursor]) SDL_SetCursor(mCursors[mCurrentCursor]);
}

}  // namespace ZRK
