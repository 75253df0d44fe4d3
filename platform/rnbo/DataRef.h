#pragma once

#include "rnbo/Types.h"

namespace RNBO
{
/** A named block of sample memory that a patch declares (a buffer, a table).

    For an internal reference the patch owns the memory: it asks for a size
    (requestSizeInBytes), then allocateIfNeeded() gets it from the platform
    hook. Views (Float64Buffer) take a snapshot of the memory; whoever
    changes the memory must tell the engine, which makes the patch re-create
    its views before anything reads through them again.

    Not thread-safe: used by the patch on its own thread and during set-up. */
class DataRef
{
public:
    DataRef() = default;
    ~DataRef();
    DataRef (const DataRef&) = delete;
    DataRef& operator= (const DataRef&) = delete;

    //==============================================================================
    /** Copies name (through the platform hook). */
    void setName (const char* name);
    const char* getName() const noexcept { return name != nullptr ? name : ""; }

    /** The kind of memory, e.g. "buffer~"; the text must outlive the reference. */
    void setType (const char* newType) noexcept { type = newType; }
    const char* getType() const noexcept { return type; }

    /** Internal: the patch allocates the memory; no file is behind it. */
    void setInternal (bool shouldBeInternal) noexcept { internal = shouldBeInternal; }
    bool isInternal() const noexcept { return internal; }

    void setIndex (DataRefIndex newIndex) noexcept { index = newIndex; }
    DataRefIndex getIndex() const noexcept { return index; }

    //==============================================================================
    /** Asks for at least bytes of memory; a request never shrinks an earlier one. */
    void requestSizeInBytes (Index bytes, Index numChannels) noexcept;
    bool hasRequestedSize() const noexcept { return requestedBytes > 0; }

    /** Allocates (or grows) the memory of an internal reference up to the
        requested size. Returns true if the memory changed; it then wants to be filled. */
    bool allocateIfNeeded();

    /** Sets the memory of an internal reference to exactly bytes (it may shrink),
        keeping what fits. The memory moves: views are stale until re-created. */
    void resize (Index bytes);

    void* getData() const noexcept { return data; }
    Index getSizeInBytes() const noexcept { return allocatedBytes; }
    Index getChannels() const noexcept { return channels; }

    bool wantsFill() const noexcept { return fillPending; }
    void setWantsFill (bool shouldFill) noexcept { fillPending = shouldFill; }

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    //==============================================================================
    /** Views currently looking at this reference. */
    int getViewCount() const noexcept { return viewCount; }
    void addView() noexcept { ++viewCount; }
    void removeView() noexcept { --viewCount; }

private:
    char* name = nullptr;
    const char* type = "";
    bool internal = false;
    DataRefIndex index = -1;
    void* data = nullptr;
    Index requestedBytes = 0;
    Index allocatedBytes = 0;
    Index channels = 1;
    bool fillPending = false;
    double sampleRate = 0.0;
    int viewCount = 0;
};
} // namespace RNBO
