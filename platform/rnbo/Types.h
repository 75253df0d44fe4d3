#pragma once

#include <cstddef>
#include <cstdint>

namespace RNBO
{
/** Counts of channels and samples. */
using Index = std::size_t;
using SampleValue = double;
using ParameterIndex = int;
using ParameterValue = double;
/** Engine and event times, in milliseconds. */
using MillisecondTime = double;
using DataRefIndex = int;
using MessageTag = std::uint32_t;
using OutletIndex = int;
using ClockId = std::intptr_t;
using ConstCharPointer = const char*;

/** Patches this runtime can host have at most this many parameters; the
    audio-thread mailboxes are sized by it so they never grow. */
constexpr ParameterIndex maxEngineParameters = 64;
} // namespace RNBO
