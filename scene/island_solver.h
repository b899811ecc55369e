// The velocity passes of one island. What does not change between the passes
// of a tick (the lever arms of the line contacts' pre-tests, the first-pass
// deformation terms, the piles' chords, normals and arms, the other toy of
// each contact, the settings) is worked out once and laid out in one array in
// the order of the solve: for each toy of the island its line contacts, its
// point contacts from the last to the first, its joints and its piles, as
// Toy::SolveVelocities visits them. Every pass then runs the same responses,
// with the same float operations in the same order, over that array.
//
// A row (one response) reads and writes only the toys it names, so two rows
// that share no toy commute exactly: any order of the rows that keeps, for
// every toy, the sequence of the rows that name it gives the same bits. A
// large island's rows are therefore split into parts that run side by side on
// the worker team: each part runs its rows in the order of the pass, and a row
// that names a toy whose previous row lies in another part waits until that
// part has run it. A pass's largest approach speed is a maximum and its work
// flag an "or", which do not depend on the order either.
#pragma once

#include <cstdint>

namespace ZRK {

class Toy;

// The fewest rows for which an island's passes go to the worker team, and
// the fewest rows of one part.
const int32_t kParallelMinimumIslandRows = 3072;
const int32_t kIslandRowsPerPart = 1536;
// The most parts of one island.
const int32_t kMaxIslandParts = 64;

// Runs the velocity passes over the toys of an island, given in solve order
// (the first pass flagged, each pass raising the pass's largest squared
// approach velocity, the impulses applied after each pass when immediate
// impulses are off) until the largest approach of a pass falls below
// MaxvABPSquared, no response did work, or VelIterations passes ran. Large
// islands run their passes side by side on the worker team when the
// parallel loops are on. Returns the number of passes run.
int32_t RunVelocityPasses(Toy* const* toys, int32_t count);

// The same passes with the rows split into `parts` parts (1 to
// kMaxIslandParts) run side by side: on the worker team when it is free, or
// else all on the calling thread, which then takes the parts in turn. The
// results are those of RunVelocityPasses.
int32_t RunVelocityPassesInParts(Toy* const* toys, int32_t count, int32_t parts);

}  // namespace ZRK
