// The engine's own containers: Array (plain values), PtrArray (owning array of
// heap objects), StringArray (std::string elements) and the integer index lists.
// They never throw: an operation that cannot be carried out returns false, -1
// or null and leaves the container as it was. Growth is linear by mGrowBy.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "foundation/profiler.h"

namespace ZRK {

// Growable array of trivially copyable values on realloc/free. Every first
// allocation, reallocation and free of the buffer is counted in the statistics.
template <typename T>
class Array {
    static_assert(std::is_trivially_copyable<T>::value, "Array holds plain values only");

public:
    T* mItems = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    int32_t mGrowBy = 1;

    Array() = default;
    explicit Array(int32_t growBy) : mGrowBy(growBy) {}
    ~Array() { Free(); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    Array(Array&& other) noexcept { TakeFrom(other); }
    Array& operator=(Array&& other) noexcept {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }

    T& operator[](int32_t i) { return mItems[i]; }
    const T& operator[](int32_t i) const { return mItems[i]; }
    T* begin() { return mItems; }
    T* end() { return mItems + mCount; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mCount; }
    bool IsEmpty() const { return mCount == 0; }
    T& Last() { return mItems[mCount - 1]; }

    // The one operation that allocates. Fails for negative sizes or a capacity
    // below the count; a failed reallocation keeps the old buffer.
    bool Resize(int32_t capacity, int32_t count) {
        if (count < 0 || capacity < 0 || capacity < count) return false;
        if (capacity == 0) {
            if (mItems) {
                std::free(mItems);
                RaiseCounter(kProfilerArrayFree);
            }
            mItems = nullptr;
            mCount = 0;
            mCapacity = 0;
            return true;
        }
        if (capacity == mCapacity) {
            mCount = count;
            return true;
        }
        RaiseCounter(mCapacity == 0 ? kProfilerArrayAllocate : kProfilerArrayReallocate);
        void* grown = std::realloc(static_cast<void*>(mItems), static_cast<size_t>(capacity) * sizeof(T));
        if (!grown) return false;
        mItems = static_cast<T*>(grown);
        mCapacity = capacity;
        mCount = count;
        return true;
    }

    // Empties the array but keeps its buffer, as per-tick lists do.
    void Empty() { mCount = 0; }

    bool Add(const T& value) {
        T copy = value;  // the value may live inside this array
        if (mCount == mCapacity && !Grow()) return false;
        mItems[mCount++] = copy;
        return true;
    }

    bool InsertAt(int32_t index, const T& value) {
        if (index < 0 || index > mCount) return false;
        T copy = value;  // the value may live inside this array
        if (mCount == mCapacity && !Grow()) return false;
        std::memmove(static_cast<void*>(mItems + index + 1), mItems + index,
                     static_cast<size_t>(mCount - index) * sizeof(T));
        mItems[index] = copy;
        ++mCount;
        return true;
    }

    // Removes the element at index, closing the gap; false when out of range.
    bool RemoveAt(int32_t index) {
        if (index < 0 || index >= mCount) return false;
        std::memmove(static_cast<void*>(mItems + index), mItems + index + 1,
                     static_cast<size_t>(mCount - index - 1) * sizeof(T));
        --mCount;
        return true;
    }

    // Index of the first element equal to value, or -1.
    int32_t IndexOf(const T& value) const {
        for (int32_t i = 0; i < mCount; ++i)
            if (mItems[i] == value) return i;
        return -1;
    }

    // Removes the first element equal to value; false when absent.
    bool Remove(const T& value) { return RemoveAt(IndexOf(value)); }

    // Copies n elements to index when they fit into the capacity.
    bool Write(int32_t index, int32_t n, const T* source) {
        if (index < 0 || n < 0 || index + n > mCapacity) return false;
        if (n > 0) std::memmove(static_cast<void*>(mItems + index), source, static_cast<size_t>(n) * sizeof(T));
        return true;
    }

    // Sets every element below the count; false when there is no buffer.
    bool Fill(const T& value) {
        if (!mItems) return false;
        for (int32_t i = 0; i < mCount; ++i) mItems[i] = value;
        return true;
    }

    // Copies the (8-byte vector) elements to a buffer with a 16-byte stride.
    bool CopyToStrided(void* destination, int32_t destinationBytes) const {
        if (!mItems) return false;
        if (mCount > 0 && static_cast<int64_t>(destinationBytes) < static_cast<int64_t>(mCount - 1) * 16 + 8)
            return false;
        uint8_t* out = static_cast<uint8_t*>(destination);
        for (int32_t i = 0; i < mCount; ++i) std::memcpy(out + static_cast<size_t>(i) * 16, &mItems[i], 8);
        return true;
    }

    // Takes the other's grow step (when above 0), size and every capacity slot.
    bool Assign(const Array& other) {
        if (this == &other) return true;
        if (other.mGrowBy > 0) mGrowBy = other.mGrowBy;
        if (!Resize(other.mCapacity, other.mCount)) return false;
        if (other.mCapacity > 0)
            std::memcpy(static_cast<void*>(mItems), other.mItems, static_cast<size_t>(other.mCapacity) * sizeof(T));
        return true;
    }

    void Free() { Resize(0, 0); }

private:
    bool Grow() {
        int32_t step = mGrowBy > 0 ? mGrowBy : 1;
        return Resize(mCapacity + step, mCount);
    }
    void TakeFrom(Array& other) {
        mItems = other.mItems;
        mCount = other.mCount;
        mCapacity = other.mCapacity;
        mGrowBy = other.mGrowBy;
        other.mItems = nullptr;
        other.mCount = 0;
        other.mCapacity = 0;
    }
};

// Owning array of heap objects with a current (selected) index. Objects are
// created with new and deleted with delete; the pointer buffer is not counted.
template <typename T>
class PtrArray {
public:
    T** mItems = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    int32_t mGrowBy = 32;
    int32_t mCurrent = -1;

    PtrArray() = default;
    explicit PtrArray(int32_t growBy) : mGrowBy(growBy) {}
    ~PtrArray() { Clear(); }
    PtrArray(const PtrArray&) = delete;
    PtrArray& operator=(const PtrArray&) = delete;

    T* operator[](int32_t i) const { return mItems[i]; }
    T** begin() const { return mItems; }
    T** end() const { return mItems + mCount; }

    bool Resize(int32_t capacity, int32_t count) {
        if (count < 0 || capacity < 0 || capacity < count) return false;
        if (capacity == 0) {
            std::free(mItems);
            mItems = nullptr;
            mCount = 0;
            mCapacity = 0;
            return true;
        }
        if (capacity == mCapacity) {
            mCount = count;
            return true;
        }
        void* grown = std::realloc(static_cast<void*>(mItems), static_cast<size_t>(capacity) * sizeof(T*));
        if (!grown) return false;
        mItems = static_cast<T**>(grown);
        mCapacity = capacity;
        mCount = count;
        return true;
    }

    // Creates a default-constructed object and appends it; null on failure.
    T* AddNew() {
        if (mCount == mCapacity && !Grow()) return nullptr;
        T* object = new (std::nothrow) T();
        if (!object) return nullptr;
        mItems[mCount++] = object;
        if (mCount == 1) mCurrent = 0;
        return object;
    }

    // Takes ownership of an object made elsewhere; false (object not taken) on failure.
    bool Add(T* object) { return InsertAt(mCount, object); }

    // Takes ownership of an object and stores it at index 0..count.
    bool InsertAt(int32_t index, T* object) {
        if (!object || index < 0 || index > mCount) return false;
        if (mCount == mCapacity && !Grow()) return false;
        std::memmove(static_cast<void*>(mItems + index + 1), mItems + index,
                     static_cast<size_t>(mCount - index) * sizeof(T*));
        mItems[index] = object;
        ++mCount;
        if (mCount == 1) mCurrent = 0;
        return true;
    }

    // Deletes the object at index and closes the gap; removing the current
    // object selects the one before it, or the first.
    bool RemoveAt(int32_t index) {
        T* object = Detach(index);
        if (!object) return false;
        delete object;
        return true;
    }

    // Removes the object at index from the list without deleting it (the caller
    // takes ownership); current is fixed as by RemoveAt. Null when out of range.
    T* Detach(int32_t index) {
        if (index < 0 || index >= mCount) return nullptr;
        T* object = mItems[index];
        std::memmove(static_cast<void*>(mItems + index), mItems + index + 1,
                     static_cast<size_t>(mCount - index - 1) * sizeof(T*));
        --mCount;
        if (mCurrent >= index) {
            --mCurrent;
            if (mCount == 0)
                mCurrent = -1;
            else if (mCurrent < 0)
                mCurrent = 0;
        }
        return object;
    }

    int32_t IndexOf(const T* object) const {
        for (int32_t i = 0; i < mCount; ++i)
            if (mItems[i] == object) return i;
        return -1;
    }

    // Deletes every object from the last to the first and releases the buffer.
    void Clear() {
        for (int32_t i = mCount - 1; i >= 0; --i) delete mItems[i];
        Resize(0, 0);
        mCurrent = -1;
    }

    T* Current() const {
        if (mCurrent < 0 || mCurrent >= mCount) return nullptr;
        return mItems[mCurrent];
    }

    // Exchanges the objects (with their count, capacity and current index)
    // of two lists; each keeps its own growth step.
    void SwapWith(PtrArray& other) {
        T** items = mItems;
        mItems = other.mItems;
        other.mItems = items;
        const int32_t count = mCount, capacity = mCapacity, current = mCurrent;
        mCount = other.mCount;
        mCapacity = other.mCapacity;
        mCurrent = other.mCurrent;
        other.mCount = count;
        other.mCapacity = capacity;
        other.mCurrent = current;
    }

private:
    bool Grow() {
        int32_t step = mGrowBy > 0 ? mGrowBy : 1;
        return Resize(mCapacity + step, mCount);
    }
};

// Growable array of std::string. Every slot below the capacity holds a live
// string; the buffer is counted like Array's.
class StringArray {
public:
    std::string* mItems = nullptr;
    int32_t mCount = 0;
    int32_t mCapacity = 0;
    int32_t mGrowBy = 1;

    StringArray() = default;
    explicit StringArray(int32_t growBy) : mGrowBy(growBy) {}
    ~StringArray() { Free(); }
    StringArray(const StringArray&) = delete;
    StringArray& operator=(const StringArray&) = delete;

    std::string& operator[](int32_t i) { return mItems[i]; }
    const std::string& operator[](int32_t i) const { return mItems[i]; }

    bool Resize(int32_t capacity, int32_t count);
    bool Add(const std::string& value);
    bool InsertAt(int32_t index, const std::string& value);
    bool Assign(const StringArray& other);
    int32_t IndexOf(const std::string& value) const;
    void Free() { Resize(0, 0); }

private:
    bool Grow();
};

// A pair of links of an index list node.
struct IndexListNode {
    int32_t mNext;
    int32_t mPrev;
};

// Doubly linked list of node indices 0..n-1 with its own free list. Freed nodes
// are handed out again last-freed-first, which keeps ids reproducible.
class IndexList {
public:
    Array<IndexListNode> mNodes;  // n + 1 nodes; the last is a sentinel
    int32_t mFreeHead = 0;
    int32_t mFirst = -1;
    int32_t mLast = -1;
    int32_t mCount = 0;

    // Prepares n nodes, handed out from 0 upwards.
    bool Init(int32_t n);
    // Takes a free node and links it in front of the list; -1 when none is left.
    int32_t TakeNode();
    // Unlinks a node and returns it to the front of the free list; returns its
    // former next node, or -1 for a node outside 0..n-1.
    int32_t ReleaseNode(int32_t node);
    // Number of nodes the list can hand out.
    int32_t GetSize() const { return mNodes.mCount > 0 ? mNodes.mCount - 1 : 0; }
};

// Several linked lists (buckets) sharing one node array and one free list.
class IndexListPool {
public:
    Array<IndexListNode> mNodes;  // node count + 1; the last is a sentinel
    Array<int32_t> mBucketHeads;  // -1 = empty bucket
    int32_t mFreeHead = 0;

    bool Init(int32_t bucketCount, int32_t nodeCount);
    // Takes a free node and pushes it on the front of the bucket; -1 when none is left.
    int32_t TakeNode(int32_t bucket);
    int32_t GetSize() const { return mNodes.mCount > 0 ? mNodes.mCount - 1 : 0; }
};

// One node of a NodePool.
struct PoolNode {
    int32_t mValue;
    int32_t mPrev;
    int32_t mNext;
};

// An Array of nodes whose free nodes are chained for reuse by their owner.
class NodePool {
public:
    Array<PoolNode> mNodes;

    // Grows the node array by its grow step (at least 1), chaining the new nodes.
    bool Grow();
};

}  // namespace ZRK
