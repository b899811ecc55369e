// The velocity passes of one island. What does not change between the passes
// of a tick (the lever arms of the line contacts' pre-tests, the first-pass
// deformation terms, the piles' chords, normals and arms, the other toy of
// each contact, the settings) is worked out once and laid out in one array in
// the order of the solve: for each toy of the island its line contacts, its
// point contacts from the last to the first, its joints and its piles, as
// Toy::SolveVelocities visits them. Every pass then runs the same responses,
// with the same float operations in the same order, over that array.
#pragma once

#include <cstdint>

namespace ZRK {

class Toy;

// Runs the velocity passes over the toys of an island, given in solve order
// (the first pass flagged, each pass raising the pass's largest squared
// approach velocity, the impulses applied after each pass when immediate
// impulses are off) until the largest approach of a pass falls below
// MaxvABPSquared, no response did work, or VelIterations passes ran.
// Returns the number of passes run.
int32_t RunVelocityPasses(Toy* const* toys, int32_t count);

}  // namespace ZRK
