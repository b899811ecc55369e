/*
 * Manages the string array's storage and links the nodes of the index lists. The string array
 * keeps a constructed string in every slot up to its capacity, and Resize is where its buffer
 * changes. The index lists link nodes by number and hold used and free nodes in one array with a
 * spare node at the end. Init must chain the nodes before TakeNode can hand one out; until then
 * the size is 0 and it returns -1.
 */
#include "foundation/array.h"

namespace ZRK {

bool StringArray::Resize(int32_t capacity, int32_t count) {
    if (count < 0 || capacity < 0 || capacity < count) return false;
    if (capacity == 0) {
        if (mItems) {
            for (int32_t i = 0; i < mCapacity; ++i) mItems[i].~basic_string();
            std::free(mItems);
            RaiseCounter(kProfilerArrayFree);
        }
        mItems = nullptr;
        mCount = 0;
        mCapacity = 0;
        return true;
    }
    if (capacity == mCapacity) {
        // Only the count changes: strings left beyond it keep their text and show it again if the
        // count is raised.
        mCount = count;
        return true;
    }
    RaiseCounter(mCapacity == 0 ? kProfilerArrayAllocate : kProfilerArrayReallocate);
    // Strings are real objects: move them into a fresh buffer instead of
    // reallocating their bytes.
    void* raw = std::malloc(static_cast<size_t>(capacity) * sizeof(std::string));
    if (!raw) return false;
    std::string* grown = static_cast<std::string*>(raw);
    int32_t kept = capacity < mCapacity ? capacity : mCapacity;
    // The buffer is raw memory, so strings are constructed in place. Growing from 4 to 6 moves
    // four and makes two empty ones; the four moved-from strings must still be destroyed
    // afterwards.
    for (int32_t i = 0; i < kept; ++i) new (&grown[i]) std::string(std::move(mItems[i]));
    for (int32_t i = kept; i < capacity; ++i) new (&grown[i]) std::string();
    for (int32_t i = 0; i < mCapacity; ++i) mItems[i].~basic_string();
    std::free(mItems);
    mItems = grown;
    mCapacity = capacity;
    mCount = count;
    return true;
}

bool StringArray::Grow() {
    int32_t step = mGrowBy > 0 ? mGrowBy : 1;
    return Resize(mCapacity + step, mCount);
}

bool StringArray::Add(const std::string& value) { return InsertAt(mCount, value); }

bool StringArray::InsertAt(int32_t index, const std::string& value) {
    if (index < 0 || index > mCount) return false;
    std::string copy = value;  // the value may live inside this array
    if (mCount == mCapacity && !Grow()) return false;
    // Runs from the end so that no string is overwritten before it has moved: inserting at 1 of 3
    // moves 2 to 3, then 1 to 2.
    for (int32_t i = mCount; i > index; --i) mItems[i] = std::move(mItems[i - 1]);
    mItems[index] = std::move(copy);
    ++mCount;
    return true;
}

bool StringArray::Assign(const StringArray& other) {
    if (this == &other) return true;
    if (other.mGrowBy > 0) mGrowBy = other.mGrowBy;
    if (!Resize(other.mCapacity, other.mCount)) return false;
    for (int32_t i = 0; i < other.mCapacity; ++i) mItems[i] = other.mItems[i];
    return true;
}

int32_t StringArray::IndexOf(const std::string& value) const {
    for (int32_t i = 0; i < mCount; ++i)
        if (mItems[i] == value) return i;
    return -1;
}

// For n = 3 the next links are 1, 2, 3, 4 and node 3 is the spare. Its link to 4 is not followed,
// because TakeNode stops when the free head reaches n.
static void ChainNodes(Array<IndexListNode>& nodes, int32_t n) {
    for (int32_t k = 0; k <= n; ++k) {
        nodes[k].mNext = k + 1;
        nodes[k].mPrev = k - 1;
    }
}

static bool SizeNodes(Array<IndexListNode>& nodes, int32_t n) {
    if (n < 0) return false;
    int32_t capacity = nodes.mCapacity > n + 1 ? nodes.mCapacity : n + 1;
    if (!nodes.Resize(capacity, n + 1)) return false;
    ChainNodes(nodes, n);
    return true;
}

bool IndexList::Init(int32_t n) {
    if (!SizeNodes(mNodes, n)) return false;
    mFreeHead = 0;
    mFirst = -1;
    mLast = -1;
    mCount = 0;
    return true;
}

int32_t IndexList::TakeNode() {
    int32_t n = GetSize();
    if (mFreeHead < 0 || mFreeHead >= n) return -1;
    int32_t node = mFreeHead;
    mFreeHead = mNodes[node].mNext;
    // Once the last free node is taken the head is n, and this write lands in the spare node
    // instead of past the array.
    mNodes[mFreeHead].mPrev = -1;
    if (mFirst < 0) {
        mNodes[node].mNext = -1;
        mNodes[node].mPrev = -1;
        mFirst = node;
        mLast = node;
    } else {
        mNodes[mFirst].mPrev = node;
        mNodes[node].mPrev = -1;
        mNodes[node].mNext = mFirst;
        mFirst = node;
    }
    ++mCount;
    return node;
}

int32_t IndexList::ReleaseNode(int32_t node) {
    if (node < 0 || node >= GetSize()) return -1;
    // Both links are read before the free list overwrites them; the old next is returned, so a
    // caller can release nodes while walking the list.
    int32_t next = mNodes[node].mNext;
    int32_t prev = mNodes[node].mPrev;
    if (mFirst == node) mFirst = next;
    if (mLast == node) mLast = prev;
    if (prev >= 0) mNodes[prev].mNext = next;
    if (next >= 0) mNodes[next].mPrev = prev;
    mNodes[node].mPrev = -1;
    mNodes[node].mNext = mFreeHead;
    if (mFreeHead >= 0) mNodes[mFreeHead].mPrev = node;
    mFreeHead = node;
    --mCount;
    return next;
}

bool IndexListPool::Init(int32_t bucketCount, int32_t nodeCount) {
    if (bucketCount < 0) return false;
    int32_t capacity = mBucketHeads.mCapacity > bucketCount ? mBucketHeads.mCapacity : bucketCount;
    if (capacity > 0 && !mBucketHeads.Resize(capacity, bucketCount)) return false;
    // 0 is a real node number, so an empty bucket needs -1.
    mBucketHeads.Fill(-1);
    if (!SizeNodes(mNodes, nodeCount)) return false;
    mFreeHead = 0;
    return true;
}

int32_t IndexListPool::TakeNode(int32_t bucket) {
    if (bucket < 0 || bucket >= mBucketHeads.mCount) return -1;
    if (mFreeHead < 0 || mFreeHead >= GetSize()) return -1;
    int32_t node = mFreeHead;
    mFreeHead = mNodes[node].mNext;
    mNodes[mFreeHead].mPrev = -1;
    int32_t head = mBucketHeads[bucket];
    mNodes[node].mPrev = -1;
    mNodes[node].mNext = head;
    if (head >= 0) mNodes[head].mPrev = node;
    mBucketHeads[bucket] = node;
    return node;
}

bool NodePool::Grow() {
    if (mNodes.mGrowBy < 1) mNodes.mGrowBy = 1;
    int32_t oldCapacity = mNodes.mCapacity;
    if (!mNodes.Resize(oldCapacity + mNodes.mGrowBy, mNodes.mCount)) return false;
    // The count stays as it was; only the new slots are chained. Growing from 4 by 2 links 4 to 5
    // and 5 to 6, so the last link equals the new capacity and names no node yet.
    for (int32_t k = oldCapacity; k < mNodes.mCapacity; ++k) {
        mNodes[k].mValue = 0;
        mNodes[k].mPrev = k - 1;
        mNodes[k].mNext = k + 1;
    }
    return true;
}

}  // namespace ZRK
