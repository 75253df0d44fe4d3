#pragma once

#include "rnbo/DataRef.h"

namespace RNBO
{
/** A counted view of a DataRef as channels of doubles.

    The view takes a snapshot of the memory and its size when it is made;
    after the reference's memory changes, the owner must make a new view
    (the patch does so in refreshDataView). Copies and moves keep the
    reference's view count right. */
class Float64Buffer
{
public:
    Float64Buffer() = default;
    explicit Float64Buffer (DataRef* ref) noexcept;
    ~Float64Buffer();
    Float64Buffer (const Float64Buffer& other) noexcept;
    Float64Buffer& operator= (const Float64Buffer& other) noexcept;
    Float64Buffer (Float64Buffer&& other) noexcept;
    Float64Buffer& operator= (Float64Buffer&& other) noexcept;

    //==============================================================================
    double* getData() const noexcept { return data; }
    /** Frames (samples per channel) seen by this view. */
    Index getSize() const noexcept { return frames; }
    Index getChannels() const noexcept { return channels; }
    double getSampleRate() const noexcept { return sampleRate; }
    DataRef* getDataRef() const noexcept { return ref; }

    //==============================================================================
    // Forwarded to the reference; they take effect in the next view made of it.
    void requestSize (Index numFrames, Index numChannels) noexcept;
    /** Sets the reference's memory to exactly numFrames of this view's channels. */
    void setSize (Index numFrames);
    bool allocateIfNeeded();
    bool hasRequestedSize() const noexcept { return ref != nullptr && ref->hasRequestedSize(); }
    bool wantsFill() const noexcept { return ref != nullptr && ref->wantsFill(); }
    void setWantsFill (bool shouldFill) noexcept;
    void setSampleRate (double newSampleRate) noexcept;

private:
    void release() noexcept;

    DataRef* ref = nullptr;
    double* data = nullptr;
    Index frames = 0;
    Index channels = 0;
    double sampleRate = 0.0;
};
} // namespace RNBO
