/*
 * Makes, counts and frees the cells that tie an anchor to its references.
 */
#include "foundation/live_anchor.h"

#include <new>

namespace ZRK {
namespace {

int64_t sNextSerial = 1;

}  // namespace

void ReleaseLiveCell(LiveCell* cell) {
    if (!cell) return;
    if (--cell->mHolders <= 0) delete cell;
}

LiveAnchor::~LiveAnchor() {
    if (!mCell) return;
    mCell->mAlive = 0;
    ReleaseLiveCell(mCell);
}

LiveCell* LiveAnchor::Share() {
    if (!mCell) {
        // The anchor is the first holder. A failed allocation uses up no serial number.
        mCell = new (std::nothrow) LiveCell{1, 1, sNextSerial};
        if (!mCell) return nullptr;
        ++sNextSerial;
    }
    HoldLiveCell(mCell);
    return mCell;
}

}  // namespace ZRK
