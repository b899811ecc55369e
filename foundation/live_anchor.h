// References to engine objects that notice when the object is gone.
//
// An object that outside code may keep referring to after the engine deleted
// it (a toy, a joint, a robot ...; the Lua interface is the chief such
// holder) embeds a LiveAnchor named mLiveAnchor. A LiveRef<T> taken from the
// anchor shares a small counted cell with it. Destroying the object destroys
// the anchor, which marks the cell dead; from then on every LiveRef to the
// object yields null instead of a pointer into freed memory. The cell is made
// by the first LiveRef, so an object nobody refers to carries one null
// pointer and nothing else. The cell lives until the anchor and the last
// LiveRef are gone.
//
// Each cell gets a serial number when it is made, counting from 1 over the
// whole process and never given out twice: it names the object for as long
// as it lives (the integer handle of the script glue).
//
// Rules for an anchored class:
// - The object lives on the heap and never moves (owned through PtrArray or
//   new/delete, never stored by value in an Array, which reallocates).
// - Copying an object gives the copy an anchor of its own (no references).
// - Cells are counted without atomics: take, copy and drop references on the
//   main thread only (deleting an anchored object in a serial pass is fine).
#pragma once

#include <cstdint>

namespace ZRK {

// The state an anchor shares with its references.
struct LiveCell {
    int32_t mHolders;  // the anchor (while alive) and every reference
    uint8_t mAlive;    // 0 once the anchored object was destroyed
    int64_t mSerial;   // never reused
};

// One more holder of the cell.
inline void HoldLiveCell(LiveCell* cell) {
    if (cell) ++cell->mHolders;
}
// One holder fewer; the cell is freed with its last holder.
void ReleaseLiveCell(LiveCell* cell);

class LiveAnchor {
public:
    LiveAnchor() = default;
    // A copied object is another object: its anchor starts without a cell.
    LiveAnchor(const LiveAnchor&) {}
    LiveAnchor& operator=(const LiveAnchor&) { return *this; }
    // Marks the cell dead (every reference now yields null) and lets go of it.
    ~LiveAnchor();

    // The cell, made on first use with the next serial number; the caller
    // becomes one more holder (released by ReleaseLiveCell). Null only when
    // no memory was left.
    LiveCell* Share();
    // The anchored object's serial number; 0 while nothing referred to it.
    int64_t GetSerial() const { return mCell ? mCell->mSerial : 0; }

private:
    LiveCell* mCell = nullptr;
};

// A counted, non-owning reference to an anchored object, or to a part of one
// (such as a toy's name), that yields null once that object is destroyed.
template <class T>
class LiveRef {
public:
    LiveRef() = default;
    // A reference to `object`, which lives and dies with the owner of `anchor`;
    // a null object gives the null reference.
    LiveRef(T* object, LiveAnchor& anchor) : mObject(object), mCell(object ? anchor.Share() : nullptr) {
        if (!mCell) mObject = nullptr;
    }
    // A reference to an object of a class with a LiveAnchor named mLiveAnchor.
    static LiveRef Of(T* object) { return object ? LiveRef(object, object->mLiveAnchor) : LiveRef(); }

    LiveRef(const LiveRef& other) : mObject(other.mObject), mCell(other.mCell) { HoldLiveCell(mCell); }
    LiveRef(LiveRef&& other) noexcept : mObject(other.mObject), mCell(other.mCell) {
        other.mObject = nullptr;
        other.mCell = nullptr;
    }
    LiveRef& operator=(LiveRef other) noexcept {
        T* object = mObject;
        LiveCell* cell = mCell;
        mObject = other.mObject;
        mCell = other.mCell;
        other.mObject = object;
        other.mCell = cell;
        return *this;
    }
    ~LiveRef() { ReleaseLiveCell(mCell); }

    // The object while it lives; null for the null reference and once it was destroyed.
    T* Get() const { return mCell && mCell->mAlive ? mObject : nullptr; }
    // The serial number of the anchored object; 0 for the null reference.
    int64_t GetSerial() const { return mCell ? mCell->mSerial : 0; }

private:
    T* mObject = nullptr;
    LiveCell* mCell = nullptr;
};

// A LiveRef<T> that reads like a plain pointer, for an engine member that
// refers to an object the engine may delete behind its back: a plain pointer
// assigned to it is referred to live (the object must be alive then), and it
// converts back to the pointer, or to null once the object was destroyed.
template <class T>
class LivePtr {
public:
    LivePtr() = default;
    LivePtr(T* object) : mRef(LiveRef<T>::Of(object)) {}
    LivePtr& operator=(T* object) {
        mRef = LiveRef<T>::Of(object);
        return *this;
    }

    // The object while it lives, else null.
    T* Get() const { return mRef.Get(); }
    operator T*() const { return mRef.Get(); }
    T* operator->() const { return mRef.Get(); }

private:
    LiveRef<T> mRef;
};

}  // namespace ZRK
