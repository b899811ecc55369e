// A drawable unit: primitive kind, vertex, colour, texture-coordinate and index
// arrays, texture, bounds, and its draw state.
#pragma once

namespace ZRK {

class DrawBatch {
public:
};

}  // namespace ZRK
