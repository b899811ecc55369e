#include "scene/island_solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "foundation/array.h"
#include "foundation/profiler.h"
#include "scene/contact_response.h"
#include "scene/joint.h"
#include "scene/parallel.h"
#include "scene/physics_settings.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// The contact kinds come first (IsContactRow).
enum SolverRowKind : uint8_t {
    kRowLineToy,
    kRowLineTerrain,
    kRowPointToy,
    kRowPointTerrain,
    kRowJoint,
    kRowPile,
};

// One response of a pass, with its terms for the tick (88 bytes, so that the
// rows of a large island stay in the core's cache from pass to pass).
struct SolverRow {
    uint8_t mKind;
    uint8_t mDeformTerm;   // point rows: the deformation velocity counts on the first pass
    uint8_t mElasticTerm;  // terrain point rows: and then also the mesh's vertex velocity
    float mBounce;         // piles: -(1 + the smaller restitution)
    Toy* mA;               // the toy that owns the contact or pile
    Toy* mB;               // the other toy; null against terrain and for joints
    void* mItem;           // the ContactRecord, Joint or PenetrationPile
    VectorF mArmA;  // contacts: the perpendicular arms; piles: the lever arms of the chord's middle
    VectorF mArmB;
    VectorF mNormal;
    float mSlip;
    float mInverseMassSum;
    VectorF mImpulse;  // the contact's or pile's accumulated impulse, written back after the passes
    VectorF mTermA;    // line rows: the contact point - A's position; point rows: the deformation velocity
    VectorF mTermB;    // line rows: A's own crossing edge; terrain point rows: the elastic vertex velocity
};

bool IsContactRow(const SolverRow& row) { return row.mKind <= kRowPointTerrain; }

float MinF(float a, float b) { return a < b ? a : b; }
float MaxF(float a, float b) { return a > b ? a : b; }

// The rows of the island being solved on this thread; their room stays.
thread_local Array<SolverRow> tRows(256);

static_assert(sizeof(SolverRow) == 88, "a row's size");

void ContactRow(SolverRow& row, uint8_t kind, Toy& a, Toy* b, ContactRecord& contact) {
    row.mKind = kind;
    row.mDeformTerm = 0;
    row.mElasticTerm = 0;
    row.mA = &a;
    row.mB = b;
    row.mItem = &contact;
    row.mArmA = contact.mArmA;
    row.mArmB = contact.mArmB;
    row.mNormal = contact.mNormal;
    row.mBounce = contact.mBounce;
    row.mSlip = contact.mSlip;
    row.mInverseMassSum = contact.mInverseMassSum;
    row.mImpulse = contact.mImpulse;
    row.mTermA = VectorF(0, 0);
    row.mTermB = VectorF(0, 0);
}

Toy* OtherToy(const ContactRecord& contact) { return contact.mToyEdge ? contact.mToyEdge->mToy : nullptr; }

// The rows of one toy, in the order of Toy::SolveVelocities; false when the
// array cannot grow.
bool AddToyRows(Array<SolverRow>& rows, Toy& toy, const PhysicsSettings& settings) {
    SolverRow row;
    if (settings.mSolveLineColToyToy) {
        for (ContactRecord& contact : toy.mLineContacts) {
            if (contact.mToyEdge) {
                Toy* other = OtherToy(contact);
                if (!other) continue;  // the response would do nothing
                ContactRow(row, kRowLineToy, toy, other, contact);
            } else if (contact.mTerrainEdge) {
                ContactRow(row, kRowLineTerrain, toy, nullptr, contact);
            } else {
                continue;
            }
            row.mTermA = contact.mPoint - toy.mPosition;  // GetPointVelocity's lever arm
            row.mTermB = contact.mEdgeDirection;
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolvePntColToyToy) {
        for (int32_t i = toy.mPointContacts.mCount - 1; i >= 0; --i) {
            ContactRecord& contact = toy.mPointContacts[i];
            if (contact.mTerrainEdge) {
                ContactRow(row, kRowPointTerrain, toy, nullptr, contact);
            } else if (contact.mToyEdge) {
                Toy* other = OtherToy(contact);
                if (!other) continue;
                ContactRow(row, kRowPointToy, toy, other, contact);
            } else {
                continue;
            }
            // The first pass's terms, as ContactPointVelocity adds them.
            const int32_t k = contact.mPointIndex;
            if (k >= 0 && k < toy.mDeformMotion.mCount) {
                row.mDeformTerm = 1;
                row.mTermA = (toy.mDeformMotion[k] * toy.mElasticity) * toy.mInvDt;
                if (row.mKind == kRowPointTerrain && toy.mAllowElasticDeform && k < toy.mMesh.mVertexVelocity.mCount) {
                    row.mElasticTerm = 1;
                    row.mTermB =
                        (toy.mMesh.mVertexVelocity[k] * toy.mMesh.EDFrequency.mFrequency).Rotated(toy.mOrientation);
                }
            }
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolveJoints) {
        for (Joint* joint : toy.mJoints) {
            row = SolverRow{};
            row.mKind = kRowJoint;
            row.mA = &toy;
            row.mItem = joint;
            if (!rows.Add(row)) return false;
        }
    }
    if (settings.mSolvePenContacts) {
        for (PenetrationPile& pile : toy.mPiles) {
            // Every pass clears a pile's impulse first; piles against terrain
            // and chords of no length stop there.
            pile.mImpulse = VectorF(0, 0);
            const VectorF chord = pile.mExitPoint - pile.mEntryPoint;
            if (!pile.mOtherToy || chord.IsZero()) continue;
            Toy& other = *pile.mOtherToy;
            row = SolverRow{};
            row.mKind = kRowPile;
            row.mA = &toy;
            row.mB = &other;
            row.mItem = &pile;
            VectorF normal(-chord.mY, chord.mX);
            normal.MakeUnit();
            const VectorF middle = (pile.mEntryPoint + pile.mExitPoint) * 0.5f;
            row.mNormal = normal;
            row.mArmA = middle - toy.mPosition;
            row.mArmB = middle - other.mPosition;
            row.mSlip = MaxF(toy.mSlippery, other.mSlippery);
            row.mBounce = -(1.0f + MinF(toy.mRestitution, other.mRestitution));
            row.mInverseMassSum = toy.mInverseMass + other.mInverseMass;
            if (!rows.Add(row)) return false;
        }
    }
    return true;
}

// One response of a pass; true when it did work.
__attribute__((always_inline)) inline bool RunRow(SolverRow& row, bool firstPass, const PhysicsSettings& settings,
                                                  float& maxApproach) {
    Toy& a = *row.mA;
    VectorF scratchB;
    switch (row.mKind) {
        case kRowLineToy: {
            const VectorF v = a.GetVelocityAtArm(row.mTermA);
            if (!(Cross(row.mTermB, v) < 0.0f) || !(Dot(row.mNormal, v) < 0.0f)) return false;
            const VectorF point = -ResponseScratch(a, row.mArmA);
            return RespondBetweenToys(a, *row.mB, point, row.mArmA, row.mArmB, row.mNormal, row.mBounce, row.mSlip,
                                      row.mInverseMassSum, settings, row.mImpulse, scratchB, maxApproach);
        }
        case kRowLineTerrain: {
            const VectorF v = a.GetVelocityAtArm(row.mTermA);
            if (!(Cross(row.mTermB, v) < 0.0f)) return false;
            const VectorF point = -ResponseScratch(a, row.mArmA);
            return RespondAgainstTerrain(a, point, row.mArmA, row.mNormal, row.mBounce, row.mSlip, settings,
                                         row.mImpulse, maxApproach);
        }
        case kRowPointToy: {
            VectorF point = -ResponseScratch(a, row.mArmA);
            if (firstPass && row.mDeformTerm) point = point + row.mTermA;
            return RespondBetweenToys(a, *row.mB, point, row.mArmA, row.mArmB, row.mNormal, row.mBounce, row.mSlip,
                                      row.mInverseMassSum, settings, row.mImpulse, scratchB, maxApproach);
        }
        case kRowPointTerrain: {
            VectorF point = -ResponseScratch(a, row.mArmA);
            if (firstPass && row.mDeformTerm) {
                point = point + row.mTermA;
                if (row.mElasticTerm) point = point + row.mTermB;
            }
            return RespondAgainstTerrain(a, point, row.mArmA, row.mNormal, row.mBounce, row.mSlip, settings,
                                         row.mImpulse, maxApproach);
        }
        case kRowJoint:
            return static_cast<Joint*>(row.mItem)->SolveVelocity();
        case kRowPile: {
            Toy& b = *row.mB;
            row.mImpulse = VectorF(0, 0);
            float ownMaxApproach = 0;  // the piles do not raise the pass's running maximum
            ContactImpulse response;
            if (!RespondOldBetweenToys(a, b, row.mArmA, row.mArmB, a.GetVelocityAtArm(row.mArmA), row.mNormal,
                                       row.mSlip, row.mBounce, row.mInverseMassSum, settings, &row.mImpulse,
                                       ownMaxApproach, response))
                return false;
            AddToyImpulse(a, response.mAngularA, response.mImpulse, settings);
            AddToyImpulse(b, response.mAngularB, -response.mImpulse, settings);
            return true;
        }
    }
    return false;
}

// The older response set, toy by toy through Toy::SolveVelocities.
int32_t RunOlderPasses(Toy* const* toys, int32_t count, const PhysicsSettings& settings) {
    bool didWork = false;  // not cleared between passes
    int32_t pass = 0;
    while (pass < settings.mVelIterations) {
        float maxApproach = 0;
        for (int32_t i = 0; i < count; ++i)
            if (toys[i]->SolveVelocities(pass == 0, maxApproach)) didWork = true;
        if (!settings.mImmediateImpulses && didWork)
            for (int32_t i = 0; i < count; ++i) toys[i]->ApplyImpulses();
        ++pass;
        if (settings.mMaxvABPSquared > maxApproach || !didWork) break;
    }
    return pass;
}

// The laid-out rows of an island and its toys in solve order.
struct IslandRows {
    Array<SolverRow>& mRows;
    Toy* const* mToys;
    int32_t mToyCount;
    const int32_t* mFirstRows;  // toy i's rows are mFirstRows[i] .. mFirstRows[i + 1] - 1
    const PhysicsSettings& mSettings;
};

// The end of a pass, after its rows: with impulses collected, the island's
// toys apply them. Whether another pass follows.
bool EndPassAndGoOn(IslandRows& island, int32_t passesRun, float maxApproach, bool didWork) {
    const PhysicsSettings& settings = island.mSettings;
    if (!settings.mImmediateImpulses && didWork)
        for (int32_t i = 0; i < island.mToyCount; ++i) island.mToys[i]->ApplyImpulses();
    return passesRun < settings.mVelIterations && !(settings.mMaxvABPSquared > maxApproach) && didWork;
}

// The passes over the laid-out rows, in order on the calling thread.
int32_t RunSerialPasses(IslandRows& island) {
    SolverRow* rows = island.mRows.mItems;
    const int32_t count = island.mRows.mCount;
    bool didWork = false;  // not cleared between passes
    int32_t pass = 0;
    for (;;) {
        float maxApproach = 0;
        for (int32_t r = 0; r < count; ++r)
            if (RunRow(rows[r], pass == 0, island.mSettings, maxApproach)) didWork = true;
        ++pass;
        if (!EndPassAndGoOn(island, pass, maxApproach, didWork)) return pass;
    }
}

// ---------------------------------------------------------------------------
// Passes side by side

// The toys' slots in the per-toy tables: the toy's id, or one slot shared by
// every toy without one (which only orders their rows more than needed).
const int32_t kOtherToySlot = kMaxToys;
const int32_t kToySlots = kMaxToys + 1;

int32_t ToySlot(const Toy* toy) { return toy->mId >= 0 && toy->mId < kMaxToys ? toy->mId : kOtherToySlot; }

// The distinct slots of the toys a row reads and writes (a joint's two toys
// besides the toy whose list holds it); their count.
int32_t RowToySlots(const SolverRow& row, int32_t slots[3]) {
    const Toy* toys[3] = {row.mA, row.mB, nullptr};
    if (row.mKind == kRowJoint) {
        const Joint* joint = static_cast<const Joint*>(row.mItem);
        toys[1] = joint->GetToyA();
        toys[2] = joint->GetToyB();
    }
    int32_t count = 0;
    for (const Toy* toy : toys) {
        if (!toy) continue;
        const int32_t slot = ToySlot(toy);
        bool seen = false;
        for (int32_t i = 0; i < count; ++i) seen = seen || slots[i] == slot;
        if (!seen) slots[count++] = slot;
    }
    return count;
}

// A row of a part (its index in the island's rows), and the steps of other
// parts that must have run before it:
// for each of its toys whose previous row lies in another part, that row's
// step and the steps before it.
struct PartStep {
    int32_t mRow;
    uint8_t mWaitCount;
    uint8_t mPublish;  // a step of another part waits for this one
    uint8_t mWaitPart[3];
    int32_t mWaitSteps[3];  // how many steps of that part must have run
};

thread_local Array<PartStep> tSteps(256);
thread_local Array<int32_t> tRowPlaces(256);  // per row: its part, then its place in the part
thread_local Array<SolverRow> tPartRows(256);

// An island toy's direction from the island's first toy (the toy its
// breadth-first build started from, solved last), and the rows it owns.
struct ToyDirection {
    float mAngle;
    int32_t mToy;
    int32_t mFirstRow;
    int32_t mRowCount;
    bool operator<(const ToyDirection& o) const { return mAngle < o.mAngle || (mAngle == o.mAngle && mToy < o.mToy); }
};

// Lays the rows out over the parts: the island is cut into sectors around the
// toy its build started from, each of about the same number of rows, and a
// part takes the rows of the toys of its sector in the order of the pass. The
// passes run outward-in, ring by ring of that build, so every part has work
// from a pass's start and the rows that wait for another part are those along
// the sectors' borders. Fills the steps, part p's from partBegin[p] to
// partBegin[p + 1] - 1, with each part's rows copied side by side (each
// step's mRow its place there), so that the parts' threads do not write
// into each other's cache lines. False without room.
bool LayOutParts(IslandRows& island, int32_t parts, Array<PartStep>& steps, Array<SolverRow>& partRows,
                 int32_t* partBegin) {
    const Array<SolverRow>& rows = island.mRows;
    const int32_t n = rows.mCount;
    const int32_t toys = island.mToyCount;
    Array<int32_t>& places = tRowPlaces;
    if ((steps.mCapacity < n && !steps.Resize(n, 0)) || (partRows.mCapacity < n && !partRows.Resize(n, 0)) ||
        (places.mCapacity < 2 * n && !places.Resize(2 * n, 0)) || toys > kMaxToys)
        return false;
    steps.mCount = n;
    partRows.mCount = n;
    places.mCount = 2 * n;
    int32_t* rowPart = places.mItems;
    int32_t* rowPlace = places.mItems + n;

    // The sectors.
    ToyDirection directions[kMaxToys];
    const VectorF centre = island.mToys[toys - 1]->mPosition;
    for (int32_t i = 0; i < toys; ++i) {
        ToyDirection& d = directions[i];
        const VectorF offset = island.mToys[i]->mPosition - centre;
        d.mAngle = std::atan2(offset.mY, offset.mX);
        d.mToy = i;
        d.mFirstRow = island.mFirstRows[i];
        d.mRowCount = island.mFirstRows[i + 1] - island.mFirstRows[i];
    }
    std::sort(directions, directions + toys);
    for (int32_t i = 0, seen = 0; i < toys; ++i) {
        const int32_t part = static_cast<int32_t>(int64_t(seen) * parts / (n > 0 ? n : 1));
        for (int32_t r = 0; r < directions[i].mRowCount; ++r) rowPart[directions[i].mFirstRow + r] = part;
        seen += directions[i].mRowCount;
    }

    // Each part's rows in the order of the pass, and what they wait for.
    int32_t lastRow[kToySlots];
    for (int32_t& r : lastRow) r = -1;
    int32_t partSteps[kMaxIslandParts] = {};
    for (int32_t r = 0; r < n; ++r) rowPlace[r] = partSteps[rowPart[r]]++;
    partBegin[0] = 0;
    for (int32_t p = 0; p < parts; ++p) partBegin[p + 1] = partBegin[p] + partSteps[p];
    for (int32_t r = 0; r < n; ++r) {
        const int32_t part = rowPart[r];
        const int32_t at = partBegin[part] + rowPlace[r];
        PartStep& step = steps[at];
        step.mRow = r;
        step.mWaitCount = 0;
        step.mPublish = 0;
        partRows[at] = rows[r];
        int32_t slots[3];
        const int32_t slotCount = RowToySlots(rows[r], slots);
        for (int32_t t = 0; t < slotCount; ++t) {
            const int32_t before = lastRow[slots[t]];
            lastRow[slots[t]] = r;
            if (before < 0 || rowPart[before] == part) continue;
            const uint8_t other = static_cast<uint8_t>(rowPart[before]);
            const int32_t needed = rowPlace[before] + 1;
            steps[partBegin[other] + rowPlace[before]].mPublish = 1;
            int32_t w = 0;
            while (w < step.mWaitCount && step.mWaitPart[w] != other) ++w;
            if (w == step.mWaitCount) {
                step.mWaitPart[w] = other;
                step.mWaitSteps[w] = needed;
                ++step.mWaitCount;
            } else if (needed > step.mWaitSteps[w]) {
                step.mWaitSteps[w] = needed;
            }
        }
    }
    return true;
}

const int32_t kPassesOver = -2;

// One part's state in a pass, on cache lines of its own.
struct alignas(64) PartState {
    std::atomic<int32_t> mClaim{-1};     // the last pass a thread claimed the part for
    std::atomic<uint64_t> mProgress{0};  // pass << 32 | the part's steps run in that pass
    float mMaxApproach = 0;              // the part's results of the pass, written before it counts as done
    bool mWork = false;
};

// The passes of an island run by the threads that take part, each running
// the parts it claimed. A pass ends when its last part is done; the thread
// that finished it ends the pass as the serial passes do and starts the next.
struct PartPasses {
    IslandRows* mIsland = nullptr;
    SolverRow* mRows = nullptr;
    const PartStep* mSteps = nullptr;
    const int32_t* mPartBegin = nullptr;
    int32_t mPartCount = 0;
    bool mDidWork = false;  // written by the thread that ends a pass
    int32_t mPassesRun = 0;
    alignas(64) std::atomic<int32_t> mPass{0};  // kPassesOver after the last
    alignas(64) std::atomic<int32_t> mPartsLeft{0};
    alignas(64) std::atomic<int32_t> mUnclaimed{0};
    PartState mParts[kMaxIslandParts];
};

// A part a thread claimed in the current pass, and how far it got.
struct HeldPart {
    int32_t mPart;
    int32_t mNext;
    float mMaxApproach;
    bool mWork;
};

// Claims a part of the pass that no thread has, trying `first` first; false when none is left.
bool ClaimPart(PartPasses& s, int32_t pass, int32_t first, HeldPart* held, int32_t& heldCount) {
    if (s.mUnclaimed.load(std::memory_order_relaxed) <= 0) return false;
    for (int32_t i = 0; i < s.mPartCount; ++i) {
        const int32_t part = (first + i) % s.mPartCount;
        int32_t claim = s.mParts[part].mClaim.load(std::memory_order_relaxed);
        if (claim >= pass || !s.mParts[part].mClaim.compare_exchange_strong(claim, pass, std::memory_order_relaxed))
            continue;
        s.mUnclaimed.fetch_sub(1, std::memory_order_relaxed);
        held[heldCount++] = HeldPart{part, 0, 0.0f, false};
        return true;
    }
    return false;
}

// Runs a held part's steps while the steps they wait for have run; true when it ran any.
bool AdvancePart(PartPasses& s, HeldPart& held, int32_t pass) {
    const uint64_t passBase = static_cast<uint64_t>(pass) << 32;
    const int32_t begin = s.mPartBegin[held.mPart];
    const int32_t count = s.mPartBegin[held.mPart + 1] - begin;
    const bool firstPass = pass == 0;
    const PhysicsSettings& settings = s.mIsland->mSettings;
    SolverRow* rows = s.mRows + begin;
    std::atomic<uint64_t>& progress = s.mParts[held.mPart].mProgress;
    int32_t next = held.mNext;
    while (next < count) {
        const PartStep& step = s.mSteps[begin + next];
        bool ready = true;
        for (int32_t w = 0; w < step.mWaitCount && ready; ++w)
            ready = s.mParts[step.mWaitPart[w]].mProgress.load(std::memory_order_acquire) >=
                    passBase + static_cast<uint64_t>(step.mWaitSteps[w]);
        if (!ready) break;
        if (RunRow(rows[next], firstPass, settings, held.mMaxApproach)) held.mWork = true;
        ++next;
        if (step.mPublish) progress.store(passBase + static_cast<uint64_t>(next), std::memory_order_release);
    }
    const bool ran = next != held.mNext;
    held.mNext = next;
    return ran;
}

// The end of a pass: the parts' largest approach speed and work, then the
// next pass or the end.
void EndPass(PartPasses& s, int32_t pass) {
    float maxApproach = 0;
    for (int32_t p = 0; p < s.mPartCount; ++p) {
        if (s.mParts[p].mMaxApproach > maxApproach) maxApproach = s.mParts[p].mMaxApproach;
        if (s.mParts[p].mWork) s.mDidWork = true;
    }
    s.mPassesRun = pass + 1;
    if (!EndPassAndGoOn(*s.mIsland, s.mPassesRun, maxApproach, s.mDidWork)) {
        s.mPass.store(kPassesOver, std::memory_order_release);
        return;
    }
    s.mPartsLeft.store(s.mPartCount, std::memory_order_relaxed);
    s.mUnclaimed.store(s.mPartCount, std::memory_order_relaxed);
    s.mPass.store(pass + 1, std::memory_order_release);
}

// Waits a little; after a while it lets other threads have the core, in
// case the one it waits for lost its own.
void WaitSpinning(int32_t& idle) {
    if (++idle < 4096) {
        CpuRelax();
        return;
    }
    idle = 0;
    std::this_thread::yield();
}

// One thread's share of the passes: it claims a part of each pass (its own
// first), runs it, takes a further part when its own cannot go on and one
// is left unclaimed (a thread of the team that has not come), and waits for
// the next pass when all are taken.
void TakePartInPasses(PartPasses& s, int32_t thread) {
    HeldPart held[kMaxIslandParts];
    int32_t heldCount = 0;
    int32_t pass = -1;
    int32_t idle = 0;
    for (;;) {
        const int32_t now = s.mPass.load(std::memory_order_acquire);
        if (now == kPassesOver) return;
        if (now != pass) {
            pass = now;
            heldCount = 0;
        }
        bool ran = false;
        for (int32_t h = 0; h < heldCount;) {
            HeldPart& part = held[h];
            if (AdvancePart(s, part, pass)) ran = true;
            if (part.mNext < s.mPartBegin[part.mPart + 1] - s.mPartBegin[part.mPart]) {
                ++h;
                continue;
            }
            PartState& state = s.mParts[part.mPart];
            state.mMaxApproach = part.mMaxApproach;
            state.mWork = part.mWork;
            held[h] = held[--heldCount];
            if (s.mPartsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) EndPass(s, pass);
        }
        if (ran) {
            idle = 0;
            continue;
        }
        if (!ClaimPart(s, pass, thread, held, heldCount)) WaitSpinning(idle);
    }
}

// The passes side by side in parts; false (nothing run) when the parts
// cannot be laid out.
bool RunPartPasses(IslandRows& island, int32_t parts, int32_t& passes) {
    int32_t partBegin[kMaxIslandParts + 1];
    Array<SolverRow>& partRows = tPartRows;
    if (!LayOutParts(island, parts, tSteps, partRows, partBegin)) return false;
    PartPasses s;
    s.mIsland = &island;
    s.mRows = partRows.mItems;
    s.mSteps = tSteps.mItems;
    s.mPartBegin = partBegin;
    s.mPartCount = parts;
    s.mPartsLeft.store(parts, std::memory_order_relaxed);
    s.mUnclaimed.store(parts, std::memory_order_relaxed);
    RunParallelRanges(
        parts, parts,
        [](const void* context, int32_t begin, int32_t) {
            TakePartInPasses(*static_cast<PartPasses*>(const_cast<void*>(context)), begin);
        },
        &s);
    passes = s.mPassesRun;
    // The rows' impulses back in the order of the pass.
    for (int32_t i = 0; i < tSteps.mCount; ++i) island.mRows[tSteps[i].mRow] = partRows[i];
    return true;
}

thread_local Array<int32_t> tFirstRows(64);

// The rows of the island's toys in solve order, and where each toy's begin;
// false when the toys must solve themselves (the older responses, or no room).
bool LayOutRows(Array<SolverRow>& rows, Toy* const* toys, int32_t count, const PhysicsSettings& settings) {
    rows.Empty();
    Array<int32_t>& firstRows = tFirstRows;
    if (settings.mOldResponseFunctions || (firstRows.mCapacity < count + 1 && !firstRows.Resize(count + 1, 0)))
        return false;
    firstRows.mCount = count + 1;
    for (int32_t i = 0; i < count; ++i) {
        firstRows[i] = rows.mCount;
        if (!AddToyRows(rows, *toys[i], settings)) return false;
    }
    firstRows[count] = rows.mCount;
    return true;
}

// The passes of an island in `parts` parts (0: as many as pay; 1: in order
// on this thread).
int32_t SolveRows(Toy* const* toys, int32_t count, int32_t parts) {
    const PhysicsSettings& settings = *gPhysicsSettings;
    if (count <= 0 || settings.mVelIterations <= 0) return 0;
    Array<SolverRow>& rows = tRows;
    // Without room for the rows the toys solve themselves, as they would anyway.
    if (!LayOutRows(rows, toys, count, settings)) return RunOlderPasses(toys, count, settings);
    if (parts == 0) {
        parts = 1;
        if (UseParallelLoop(rows.mCount, kParallelMinimumIslandRows)) {
            parts = GetParallelThreadCount();
            if (parts > rows.mCount / kIslandRowsPerPart) parts = rows.mCount / kIslandRowsPerPart;
        }
    }
    if (parts > kMaxIslandParts) parts = kMaxIslandParts;
    if (parts > count) parts = count;
    IslandRows island{rows, toys, count, tFirstRows.mItems, settings};
    int32_t pass = 0;
    if (parts < 2 || !RunPartPasses(island, parts, pass)) pass = RunSerialPasses(island);
    RaiseCounterBy(kProfilerSolverStepsCount, count * pass);

    for (const SolverRow& row : rows) {
        if (IsContactRow(row))
            static_cast<ContactRecord*>(row.mItem)->mImpulse = row.mImpulse;
        else if (row.mKind == kRowPile)
            static_cast<PenetrationPile*>(row.mItem)->mImpulse = row.mImpulse;
    }
    return pass;
}

}  // namespace

int32_t RunVelocityPasses(Toy* const* toys, int32_t count) { return SolveRows(toys, count, 0); }

int32_t RunVelocityPassesInParts(Toy* const* toys, int32_t count, int32_t parts) {
    return SolveRows(toys, count, parts < 1 ? 1 : parts);
}

}  // namespace ZRK
