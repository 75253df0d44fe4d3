/*
 * Manages a counted view over a DataRef. Constructing one takes a view and snapshots the data
 * pointer, channels, frames and sample rate; copying adds a view, moving hands the existing view
 * over, and release gives it back. The size and fill calls pass through to the reference and leave
 * the snapshot untouched.
 */
#include "rnbo/Float64Buffer.h"

#include <utility>

namespace RNBO
{
Float64Buffer::Float64Buffer (DataRef* dataRef) noexcept
    : ref (dataRef)
{
    if (ref == nullptr)
        return;

    ref->addView();
    // A reference reporting zero channels is read as one, so the frame division never divides by
    // zero; for example 64000 bytes of 2 channels give 64000 / 16 = 4000 frames.
    channels = ref->getChannels() > 0 ? ref->getChannels() : 1;
    sampleRate = ref->getSampleRate();
    data = static_cast<double*> (ref->getData());
    frames = data != nullptr ? ref->getSizeInBytes() / (sizeof (double) * channels) : 0;
}

Float64Buffer::~Float64Buffer()
{
    release();
}

Float64Buffer::Float64Buffer (const Float64Buffer& other) noexcept
    : ref (other.ref)
    , data (other.data)
    , frames (other.frames)
    , channels (other.channels)
    , sampleRate (other.sampleRate)
{
    if (ref != nullptr)
        ref->addView();
}

Float64Buffer& Float64Buffer::operator= (const Float64Buffer& other) noexcept
{
    if (this != &other)
    {
        // Adding the new view before releasing the old one keeps the count from falling to zero
        // when both buffers share the same reference.
        if (other.ref != nullptr)
            other.ref->addView();

        release();
        ref = other.ref;
        data = other.data;
        frames = other.frames;
        channels = other.channels;
        sampleRate = other.sampleRate;
    }

    return *this;
}

Float64Buffer::Float64Buffer (Float64Buffer&& other) noexcept
    : ref (std::exchange (other.ref, nullptr))
    , data (std::exchange (other.data, nullptr))
    , frames (std::exchange (other.frames, 0))
    , channels (std::exchange (other.channels, 0))
    , sampleRate (other.sampleRate)
{
}

Float64Buffer& Float64Buffer::operator= (Float64Buffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        ref = std::exchange (other.ref, nullptr);
        data = std::exchange (other.data, nullptr);
        frames = std::exchange (other.frames, 0);
        channels = std::exchange (other.channels, 0);
        // The source keeps its sample rate; only its reference, data and sizes are cleared.
        sampleRate = other.sampleRate;
    }

    return *this;
}

void Float64Buffer::release() noexcept
{
    if (ref != nullptr)
        ref->removeView();

    // Channels and sample rate are left as they were.
    ref = nullptr;
    data = nullptr;
    frames = 0;
}

void Float64Buffer::requestSize (Index numFrames, Index numChannels) noexcept
{
    if (ref != nullptr)
        ref->requestSizeInBytes (numFrames * numChannels * sizeof (double), numChannels);
}

void Float64Buffer::setSize (Index numFrames)
{
    if (ref != nullptr)
    {
        const auto numChannels = ref->getChannels() > 0 ? ref->getChannels() : 1;
        // For example, 1000 frames of 2 channels become 1000 * 2 * 8 = 16000 bytes.
        ref->resize (numFrames * numChannels * sizeof (double));
    }
}

bool Float64Buffer::allocateIfNeeded()
{
    return ref != nullptr && ref->allocateIfNeeded();
}

void Float64Buffer::setWantsFill (bool shouldFill) noexcept
{
    if (ref != nullptr)
        ref->setWantsFill (shouldFill);
}

void Float64Buffer::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    if (ref != nullptr)
        ref->setSampleRate (newSampleRate);
}
} // namespace RNBO
