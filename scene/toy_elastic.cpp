// Elastic deformation: the mesh's vertices as a mass-spring network of unit
// masses that the toy's impulses excite and that springs back toward the rest
// shape, stepped at its own fixed frequency inside the first toy stage, with
// the network's own turn taken off so that the toy's orientation carries the
// rotation.
#include <cmath>

#include "foundation/text.h"
#include "scene/joint.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

// Passed to CanMoveVertexWithin as the limit on a vertex move in the step that does not use
// Runge-Kutta.
const float kMaxElasticAreaRatio = 3.5f;
// Springs reserved per edge record for each ring of springs beyond the first.
const int32_t kSpringsPerEdgePerRing = 4;

template <typename T>
bool SizeAndZero(Array<T>& array, int32_t count) {
    // A count of zero counts as success, so an empty mesh is not taken for a failed allocation.
    if (count == 0) {
        array.Empty();
        return true;
    }
    // The larger of the present capacity and the count is requested, so a smaller count does not
    // shrink the storage.
    if (!array.Resize(array.mCapacity >= count ? array.mCapacity : count, count)) return false;
    for (int32_t i = 0; i < count; ++i) array[i] = T();
    return true;
}

bool SizeAndZeroVectors(Array<VectorF>& array, int32_t count) {
    if (!SizeAndZero(array, count)) return false;
    // The explicit fill gives zeros whatever VectorF's default constructor leaves in the elements.
    array.Fill(VectorF(0, 0));
    return true;
}

// The difference of two angles wrapped into [-pi, pi).
float AngleDifference(float a, float b) { return WrapToRange(a - b, -kPi, kTwoPi); }

}  // namespace

// ---------------------------------------------------------------------------
// The toy's side

void Toy::RefitShape() {
    // Runs once per toy stage: builds the network if needed, feeds in the impulses of contacts,
    // piles and joints, then steps it. The feeding has to come before Update, because a step
    // consumes the forces gathered so far and clears them.
    if (!mAllowElasticDeform) return;
    // Returns at once while the network stands, so calling it each time costs little. After a
    // reset it builds the springs anew.
    mMesh.RebuildSprings();
    if (mMesh.mSprings.mCount == 0) return;
    const int32_t count = mMesh.mVertices.mCount;
    auto feed = [&](const VectorF& impulse, const VectorF& localPoint) {
        // Impulse times inverse mass is the toy's change of velocity, which suits a network of
        // unit masses. Turning it by -mOrientation brings it into the mesh's frame, where the
        // vertices and the local point are given.
        mMesh.ApplyImpulse((impulse * mInverseMass).Rotated(-mOrientation), localPoint);
    };
    for (const ContactRecord& contact : mPointContacts)
        if (contact.mPointIndex >= 0 && contact.mPointIndex < count)
            feed(contact.mImpulse, mMesh.mVertices[contact.mPointIndex]);
    // A line contact acts at the vertex that starts its edge, not at the exact contact point.
    for (const ContactRecord& contact : mLineContacts)
        if (contact.mEdgeIndex >= 0 && contact.mEdgeIndex < count)
            feed(contact.mImpulse, mMesh.mVertices[contact.mEdgeIndex]);
    // A pile has no single vertex, so its impulse acts at the middle of the chord between entry
    // and exit, brought into local space.
    for (const PenetrationPile& pile : mPiles)
        feed(pile.mImpulse, WorldToLocal((pile.mEntryPoint + pile.mExitPoint) * 0.5f));
    for (Joint* joint : mJoints) {
        // The constraint impulse is taken as it stands for toy A and negated for toy B, so the two
        // toys of a joint are pushed opposite ways, each at its own anchor.
        if (joint->mToyA == this)
            feed(joint->mConstraint, joint->mAnchorA);
        else if (joint->mToyB == this)
            feed(-joint->mConstraint, joint->mAnchorB);
    }
    mMesh.Update(mDt);
}

VectorF Toy::ToShapeSpace(VectorF point) const {
    // Without a network there is no deformation to account for, so the point comes back unchanged.
    if (!mAllowElasticDeform || mMesh.mSprings.mCount == 0) return point;
    return mMesh.MapFromRestShape(point);
}

void Toy::EDResetDeform() { mMesh.ResetDeform(); }

void Toy::RebuildSprings() { mMesh.RebuildSprings(); }

// ---------------------------------------------------------------------------
// The network

void ToyMesh::RebuildSprings() {
    if (mSpringsBuilt) return;
    // Set before the work starts; ClearSprings sets it back to 0. The failure path below goes
    // through ClearSprings, so the next call tries again.
    mSpringsBuilt = 1;
    const int32_t count = mVertices.mCount;
    const int32_t n = mOutlineCount;
    mSprings.Empty();
    // Velocities and forces start at zero, so a rebuild also drops earlier motion. The rest shape
    // must match the vertices one to one, because the spring indices are used on both.
    if (!SizeAndZeroVectors(mVertexVelocity, count) || !SizeAndZeroVectors(mVertexForce, count) ||
        !SizeAndZeroVectors(mForceMin, count) || !SizeAndZeroVectors(mForceMax, count) ||
        mRestVertices.mCount != count || n > count) {
        ClearSprings();
        return;
    }
    int32_t ringCount = 0;
    for (uint8_t on : {EDDoSprings2, EDDoSprings3, EDDoSprings4, EDDoSprings8, EDDoSprings12}) ringCount += on ? 1 : 0;
    // An estimate for reserving space, not a limit on the springs. With 30 edges, 12 outline
    // points and 2 rings switched on it gives 30 + 12 + 240 + 96 = 378.
    const int32_t room = mEdges.mCount + n + ringCount * kSpringsPerEdgePerRing * mEdges.mCount + 8 * n;
    if (room > mSprings.mCapacity) mSprings.Resize(room, 0);

    const float multiplier = EDSpringsPowerMultiplier;
    if (EDDoSprings1) {
        for (const MeshEdge& edge : mEdges) AddSpring(edge.mVertex0, edge.mVertex1, EDSprings1Power * multiplier);
        // These outline springs come with EDDoSprings1. The border table below can add the same
        // pairs again at k = 1, and the forces of both sets then add up.
        for (int32_t i = n - 1; i >= 0; --i) AddSpring(i, (i + 1) % n, EDBorderSprings1Power * multiplier);
    }
    const struct {
        uint8_t on;
        int32_t ring;
        float power;
    } rings[] = {{EDDoSprings2, 2, EDSprings2Power},
                 {EDDoSprings3, 3, EDSprings3Power},
                 {EDDoSprings4, 4, EDSprings4Power},
                 {EDDoSprings8, 8, EDSprings8Power},
                 {EDDoSprings12, 12, EDSprings12Power}};
    for (const auto& ring : rings)
        if (ring.on) BuildSprings(ring.ring, ring.power * multiplier);
    const struct {
        uint8_t on;
        float power;
    } border[] = {{EDDoBorderSprings1, EDBorderSprings1Power}, {EDDoBorderSprings2, EDBorderSprings2Power},
                  {EDDoBorderSprings3, EDBorderSprings3Power}, {EDDoBorderSprings4, EDBorderSprings4Power},
                  {EDDoBorderSprings5, EDBorderSprings5Power}, {EDDoBorderSprings6, EDBorderSprings6Power},
                  {EDDoBorderSprings7, EDBorderSprings7Power}, {EDDoBorderSprings8, EDBorderSprings8Power}};
    for (int32_t k = 1; k <= 8; ++k) {
        if (!border[k - 1].on || n == 0) continue;
        // For k = n the far end (i + k) % n would be i itself. With n = 5, k = 5 is skipped while
        // k = 4 is still built.
        if (k >= 3 && !(n > k)) continue;  // k = 8 thus needs n >= 9
        // Joins each outline vertex to the one k places further on, closing round the end: with n
        // = 12 and k = 3, vertex 10 is joined to vertex 1.
        for (int32_t i = n - 1; i >= 0; --i) AddSpring(i, (i + k) % n, border[k - 1].power * multiplier);
    }
}

// Breadth first from every vertex over the mesh graph (the other ends of its
// edge records, then for outline vertices the next and the previous outline
// vertex), each layer holding only vertices not met before.
void ToyMesh::BuildSprings(int32_t ring, float power) {
    const int32_t count = mVertices.mCount;
    const int32_t n = mOutlineCount;
    if (ring < 1 || count == 0) return;
    // The start's number serves as the mark, so the array need not be cleared between walks. The 1
    // added keeps start 0 apart from the initial 0, which means not met.
    Array<int32_t> metBy;  // per vertex: 1 + the walk's start that last met it
    Array<int32_t> layer(64), next(64);
    if (!SizeAndZero(metBy, count)) return;
    auto meet = [&](int32_t start, int32_t v) {
        if (v < 0 || v >= count || metBy[v] == start + 1) return;
        metBy[v] = start + 1;
        next.Add(v);
    };
    for (int32_t i = 0; i < count; ++i) {
        metBy[i] = i + 1;
        layer.Empty();
        layer.Add(i);
        // After the loop, layer holds the vertices exactly ring steps away. On a bare outline of 6
        // with ring 2, vertex 0 reaches {1, 5}, then {2, 4}, and gets springs to 2 and 4. If the
        // walk runs out of vertices earlier, the layer is empty and no spring is added.
        for (int32_t depth = 0; depth < ring && layer.mCount > 0; ++depth) {
            next.Empty();
            for (int32_t v : layer) {
                for (int32_t node = mVertexEdges.First(v); node >= 0; node = mVertexEdges.Next(node)) {
                    const MeshEdge& edge = mEdges[mVertexEdges.mValues[node]];
                    meet(i, edge.mVertex0 == v ? edge.mVertex1 : edge.mVertex0);
                }
                if (v < n) {
                    meet(i, v + 1 < n ? v + 1 : 0);
                    meet(i, v > 0 ? v - 1 : n - 1);
                }
            }
            layer.Assign(next);
        }
        // As every vertex starts a walk, two vertices that reach each other get one spring from
        // each side, and their forces add up.
        for (int32_t j : layer) AddSpring(i, j, power);
    }
}

bool ToyMesh::AddSpring(int32_t i, int32_t j, float power) {
    if (i < 0 || j < 0 || i >= mRestVertices.mCount || j >= mRestVertices.mCount) return false;
    // Length and offset come from the rest shape, not the present vertices, so springs built while
    // the mesh is deformed still pull toward the rest shape. Rest points (0, 0) and (3, 4) give
    // length 5, inverse 0.2 and offset (3, 4).
    const VectorF offset = mRestVertices[j] - mRestVertices[i];
    const float length = offset.GetLength();
    // Coincident rest points get an inverse length of 1 instead of a division by zero.
    MeshSpring spring = {i, j, length == 0.0f ? 1.0f : 1.0f / length, length, offset, power};
    return mSprings.Add(spring);
}

void ToyMesh::ApplyImpulse(const VectorF& impulse, const VectorF& localPoint) {
    const int32_t count = mVertices.mCount;
    // The force array has the mesh's size only while the network is built. Otherwise the impulse
    // is dropped.
    if (mVertexForce.mCount != count) return;
    const VectorF j = impulse * EDDeformImpulsePower;
    const MeshImpulseRange& range = EDDeformImpulseRange;
    for (int32_t i = 0; i < count; ++i) {
        const float squared = (mVertices[i] - localPoint).GetLengthSquared();
        const float d = std::sqrt(squared);
        VectorF& force = mVertexForce[i];
        // Styles 0 and 1 fall to zero at the range and stop there, while 2 and 3 fade but reach
        // every vertex. At distance 10 with a range of 20 and matching inverses, the weights are
        // 0.5, 0.75, 1/1.5 = 0.67 and 1/1.25 = 0.8. Another style number adds nothing.
        switch (EDDeformImpulseStyle) {
            case 0:
                if (squared < range.mSquared) force = force + j * (1.0f - d * range.mInverse);
                break;
            case 1:
                if (squared < range.mSquared) force = force + j * (1.0f - squared * range.mInverseSquared);
                break;
            case 2:
                force = force + j / (1.0f + d * range.mInverse);
                break;
            case 3:
                force = force + j / (1.0f + squared * range.mInverseSquared);
                break;
            default:
                return;
        }
    }
}

namespace {

// True when every position and velocity of the network is a finite number.
bool NetworkIsFinite(const Array<VectorF>& positions, const Array<VectorF>& velocities) {
    for (const Array<VectorF>* array : {&positions, &velocities})
        for (const VectorF& v : *array)
            if (!std::isfinite(v.mX) || !std::isfinite(v.mY)) return false;
    return true;
}

}  // namespace

void ToyMesh::Update(float dt) {
    const int32_t count = mVertices.mCount;
    const int32_t n = mOutlineCount;
    // The order matters: the steps and the area correction move the vertices, so the turn is
    // measured after both, and the finite check comes last to cover the results of all three.
    Advance(dt);
    KeepArea(EDAreaPreservationDeform != 0);
    if (n > 0 && ComputeEdgeAngles() && mRestAngles.mCount == n) {
        float sum = 0.0f;
        // Each edge's difference is wrapped before summing. An edge at -3.1 with a rest angle of
        // 3.1 differs by -6.2, which wraps to about 0.08; unwrapped it would swamp the mean.
        for (int32_t i = 0; i < n; ++i) sum = sum + AngleDifference(mEdgeAngles[i], mRestAngles[i]);
        const VectorF sinCos = SinCosPair(sum / static_cast<float>(n));
        VectorFArray::Rotate(mVertices.mItems, count, sinCos);
        // Velocities are turned with the positions so that both stay in the same frame for the
        // next step.
        if (mVertexVelocity.mCount == count) VectorFArray::Rotate(mVertexVelocity.mItems, count, sinCos);
    }
    // Stiff settings can make the steps diverge (the Runge-Kutta step with
    // its damping along the springs does for the defaults); a network that
    // has run off to infinity or NaN starts again from the rest shape rather
    // than carry it into the toy's outline.
    if (!NetworkIsFinite(mVertices, mVertexVelocity)) ResetDeform();
}

void ToyMesh::Advance(float dt) {
    MeshStepFrequency& f = EDFrequency;
    // Time that does not fill a whole step is carried over. With a step length of 0.01, 0.004 left
    // over and dt = 0.018, two steps run and 0.002 remains.
    f.mAccumulator += dt;
    int32_t steps = 0;
    while (f.mStepLength <= f.mAccumulator) {
        if (steps == kMaxElasticStepsPerUpdate) {
            // Once the limit is reached and another step is still due, the backlog is thrown away,
            // so a long dt slows the network instead of piling up work for later calls. The limit
            // also ends the loop if the step length is 0.
            f.mAccumulator = 0.0f;
            break;
        }
        f.mAccumulator -= f.mStepLength;
        Step();
        ++steps;
    }
}

void ToyMesh::SubtractMeanVelocity() {
    const int32_t count = mVertexVelocity.mCount;
    // With unit masses the mean velocity is the drift of the whole network. Removing it leaves
    // only deformation, since the toy's own position carries the translation.
    VectorFArray::SubVector(mVertexVelocity.mItems, count, VectorFArray::Mean(mVertexVelocity.mItems, count));
}

// Both ends of every edge record, then of every outline edge (the last
// closing to vertex 0), move toward their mean velocity by the factor.
void ToyMesh::DistributeVelocities() {
    const float s = EDDistributeVelocities;
    VectorF* v = mVertexVelocity.mItems;
    auto share = [&](int32_t a, int32_t b) {
        // The mean is taken before either end changes, so the pair keeps its total velocity.
        // Velocities 0 and 8 with a factor of 0.25 become 1 and 7. Pairs are handled in turn, so a
        // later one sees the results of those before it.
        const VectorF mean = (v[a] + v[b]) * 0.5f;
        v[a] = v[a] + (mean - v[a]) * s;
        v[b] = v[b] + (mean - v[b]) * s;
    };
    for (const MeshEdge& edge : mEdges) share(edge.mVertex0, edge.mVertex1);
    const int32_t n = mOutlineCount;
    for (int32_t i = 0; i < n; ++i) share(i, i + 1 < n ? i + 1 : 0);
}

void ToyMesh::ComputeSpringForces() {
    const VectorF* x = mVertices.mItems;
    const VectorF* v = mVertexVelocity.mItems;
    VectorF* force = mVertexForce.mItems;
    // Adds to mVertexForce without clearing it, so impulses already there are kept. Each spring
    // gives its two ends opposite forces, which leaves the total force unchanged.
    for (int32_t k = mSprings.mCount - 1; k >= 0; --k) {
        const MeshSpring& spring = mSprings[k];
        const VectorF d = x[spring.mI] - x[spring.mJ];
        const float length = d.GetLength();
        // A spring of zero length has no direction and would divide by zero. Written this way, the
        // test also skips a NaN length.
        if (!(length > 0.0f)) continue;
        const float damping = EDSpringsDumping * Dot(d, v[spring.mI] - v[spring.mJ]) / length;
        // The force along the spring is divided by the length because d is not normalised. With
        // rest length 10, length 12, power 0.1 and no relative motion, f is -0.2 / 12, and d * f
        // pulls each end inward with 0.2. Ends moving apart give a positive damping term, which
        // strengthens that pull.
        const float f = ((spring.mRestLength - length) * spring.mPower - damping) / length;
        force[spring.mI] = force[spring.mI] + d * f;
        force[spring.mJ] = force[spring.mJ] - d * f;
    }
}

void ToyMesh::Step() {
    const int32_t count = mVertices.mCount;
    // ClearSprings leaves these arrays empty, so a network that is not built is not stepped. The
    // checks also guarantee that the raw pointers below cover count entries.
    if (count == 0 || mVertexVelocity.mCount != count || mVertexForce.mCount != count ||
        mForceMin.mCount != count || mForceMax.mCount != count)
        return;
    VectorF* x = mVertices.mItems;
    VectorF* v = mVertexVelocity.mItems;
    VectorF* force = mVertexForce.mItems;
    const VectorF zero(0, 0);

    // Two integrators share this method. This one takes the step as one unit of time and returns
    // on its own; it does not use EDDistPlusVelocityMul or the move check of the other path.
    if (EDDoRK4) {
        Array<VectorF>* scratch[] = {&mRKStartPositions, &mRKStartVelocities, &mRKVelocity1, &mRKForce1,
                                     &mRKVelocity2,      &mRKForce2,          &mRKVelocity3, &mRKForce3,
                                     &mRKVelocity4,      &mRKForce4};
        for (Array<VectorF>* array : scratch)
            if (!SizeAndZeroVectors(*array, count)) return;
        mRKStartPositions.Write(0, count, x);
        mRKStartVelocities.Write(0, count, v);
        // The impulses fed in since the last step act at every stage; the
        // last stage's force array holds them until that stage.
        mRKForce4.Write(0, count, force);
        const VectorF* x0 = mRKStartPositions.mItems;
        const VectorF* v0 = mRKStartVelocities.mItems;
        // One derivative: the state's velocities, and the impulses plus the
        // spring forces there.
        auto derive = [&](Array<VectorF>& velocity, Array<VectorF>& forces) {
            // The forces are restored to the bare impulses first, since ComputeSpringForces adds
            // to them and would otherwise pile up the springs of earlier stages.
            mVertexForce.Write(0, count, mRKForce4.mItems);
            ComputeSpringForces();
            velocity.Write(0, count, v);
            forces.Write(0, count, force);
        };
        auto moveTo = [&](const Array<VectorF>& velocity, const Array<VectorF>& forces, float h) {
            for (int32_t i = 0; i < count; ++i) {
                // Each stage starts again from the saved state x0 and v0, not from where the
                // previous stage ended.
                x[i] = x0[i] + velocity[i] * h;
                v[i] = v0[i] + forces[i] * h;
            }
        };
        derive(mRKVelocity1, mRKForce1);
        moveTo(mRKVelocity1, mRKForce1, 0.5f);
        derive(mRKVelocity2, mRKForce2);
        moveTo(mRKVelocity2, mRKForce2, 0.5f);
        derive(mRKVelocity3, mRKForce3);
        moveTo(mRKVelocity3, mRKForce3, 1.0f);
        derive(mRKVelocity4, mRKForce4);
        for (int32_t i = 0; i < count; ++i) {
            // The usual weights 1/6, 1/3, 1/3 and 1/6, written as halves and ones over 3. A
            // constant force of 6 gives (3 + 6 + 6 + 3) / 3 = 6.
            x[i] = x0[i] + (mRKVelocity1[i] * 0.5f + mRKVelocity2[i] + mRKVelocity3[i] + mRKVelocity4[i] * 0.5f) / 3.0f;
            v[i] = v0[i] + (mRKForce1[i] * 0.5f + mRKForce2[i] + mRKForce3[i] + mRKForce4[i] * 0.5f) / 3.0f;
        }
        SubtractMeanVelocity();
        if (EDDistributeVelocities != 0.0f) DistributeVelocities();
        mVertexForce.Fill(zero);
        return;
    }

    if (EDVectoredSprings) {
        const bool extremes = EDForcesDoMinMax != 0;
        if (extremes) {
            mForceMin.Fill(zero);
            mForceMax.Fill(zero);
        }
        // Keeps the largest positive and the most negative force per axis and vertex. The starting
        // zeros stand for no force in that direction.
        auto keep = [&](int32_t vertex, const VectorF& f) {
            VectorF& low = mForceMin[vertex];
            VectorF& high = mForceMax[vertex];
            if (f.mX > 0.0f && f.mX > high.mX) high.mX = f.mX;
            if (f.mX < 0.0f && f.mX < low.mX) low.mX = f.mX;
            if (f.mY > 0.0f && f.mY > high.mY) high.mY = f.mY;
            if (f.mY < 0.0f && f.mY < low.mY) low.mY = f.mY;
        };
        for (const MeshSpring& spring : mSprings) {
            // Compares whole offsets, not lengths, so this spring also resists turning. A rest
            // offset of (10, 0) that is now (12, 1) gives (2, 1) times the power on the first end.
            const VectorF f = ((x[spring.mJ] - x[spring.mI]) - spring.mRestOffset) * spring.mPower;
            if (extremes) {
                keep(spring.mI, f);
                keep(spring.mJ, -f);
            } else {
                force[spring.mI] = force[spring.mI] + f;
                force[spring.mJ] = force[spring.mJ] - f;
            }
        }
        // The two extremes replace the sum: x forces of 3, 5 and -2 at a vertex give 5 - 2 = 3
        // instead of 6, so many springs pulling the same way do not add up.
        if (extremes)
            for (int32_t i = 0; i < count; ++i) force[i] = force[i] + (mForceMin[i] + mForceMax[i]);
    } else {
        for (int32_t k = mSprings.mCount - 1; k >= 0; --k) {
            const MeshSpring& spring = mSprings[k];
            const VectorF d = x[spring.mI] - x[spring.mJ];
            const float length = d.GetLength();
            if (!(length > 0.0f)) continue;
            // Negative when the spring is stretched, which pulls the ends together. There is no
            // damping term here; this path damps through the velocities at the end.
            const float f = (spring.mRestLength - length) * spring.mPower;
            force[spring.mI] = force[spring.mI] + d / length * f;
            force[spring.mJ] = force[spring.mJ] - d / length * f;
        }
        if (EDDistributeVelocities != 0.0f) DistributeVelocities();
    }
    // Unit mass and a unit step let the force be added straight to the velocity.
    for (int32_t i = 0; i < count; ++i) v[i] = v[i] + force[i];
    SubtractMeanVelocity();
    for (int32_t i = 0; i < count; ++i) {
        const VectorF move = v[i] * EDDistPlusVelocityMul;
        // Vertices move one after another, so each check sees the moves already made in this loop.
        // A refused move leaves the vertex in place but keeps its velocity.
        if (CanMoveVertexElastic(i, move)) x[i] = x[i] + move;
    }
    // Here the setting is the share of velocity kept per step, so 0.9 keeps 90 percent. In
    // ComputeSpringForces the same setting is a damping strength, where a larger value damps more.
    for (int32_t i = 0; i < count; ++i) v[i] = v[i] * EDSpringsDumping;
    // Clearing the forces makes each impulse act in one step only, even when Advance runs several.
    mVertexForce.Fill(zero);
}

bool ToyMesh::CanMoveVertexElastic(int32_t vertex, const VectorF& offset) {
    if (vertex < 0 || vertex >= mVertices.mCount) return false;
    return CanMoveVertexWithin(vertex, offset, kMaxElasticAreaRatio);
}

void ToyMesh::ResetDeform() {
    // The copy needs a rest position for each vertex. If the counts differ, the vertices stay as
    // they are and just the network is dropped.
    if (mRestVertices.mCount == mVertices.mCount) mVertices.Write(0, mVertices.mCount, mRestVertices.mItems);
    ClearSprings();
}

void ToyMesh::ClearSprings() {
    // With the flag at 0 the next RebuildSprings builds afresh. Until then the freed arrays make
    // ApplyImpulse and Step return without effect on a mesh that has vertices.
    mSpringsBuilt = 0;
    mSprings.Free();
    mVertexVelocity.Free();
    mVertexForce.Free();
    mForceMin.Free();
    mForceMax.Free();
    for (Array<VectorF>* array : {&mRKStartPositions, &mRKStartVelocities, &mRKVelocity1, &mRKForce1, &mRKVelocity2,
                                  &mRKForce2, &mRKVelocity3, &mRKForce3, &mRKVelocity4, &mRKForce4})
        array->Free();
}

VectorF ToyMesh::MapFromRestShape(const VectorF& point) const { return MapFromShape(mRestVertices, point); }

}  // namespace ZRK
