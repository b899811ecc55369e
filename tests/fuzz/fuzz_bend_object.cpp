// Reads arbitrary bytes as the bend-object records of a scene file, then uses
// each object the way the scene does before it has a picture: its grid is
// evaluated, its overlays rebuilt, edited, reset for a restart and written
// back.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/byte_stream.h"
#include "scene/bend_object.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;

    for (int32_t objects = 0; objects < 64 && stream.GetBytesLeft() > 0; ++objects) {
        const int32_t before = stream.mCursor;
        BendObject object;
        object.Read(stream);
        if (stream.mCursor == before) break;
        VectorF point;
        object.mGrid.MapPoint(VectorI(1, 1), point);
        object.mGrid.MapPoint(VectorI(object.mGrid.mColumns, object.mGrid.mRows), point);
        object.RebuildOverlays();
        object.mGrid.PickHandle(VectorF(0, 0), 10.0f);
        object.mGrid.MoveHandle(objects % 12, VectorF(1, -1));
        object.RotateGrid(0.5f);
        object.ScaleGrid(VectorF(2, 0.5f));
        object.SetFragments(object.mGrid.mColumns, object.mGrid.mRows);
        object.ResetForRestart();
        object.Step();
        ByteStream out;
        object.Write(out);
    }
    return 0;
}
