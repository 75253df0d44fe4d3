// The counter behind every "allocates nothing" test must see each way the
// audio path could allocate, JUCE's own buffers included, or those tests pass
// whatever the code does.

#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

TEST (AllocationCounter, SeesEveryWayAnAudioPathCanAllocate)
{
    // Objects outlive the counted calls, so nothing can be optimised away.
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::vector<float> vector;
    juce::HeapBlock<float> heap;
    void* aligned = nullptr;
    void* memaligned = nullptr;

    struct Row
    {
        const char* name;
        std::function<void()> run;
        bool allocates;
        bool throughC; // reaches the C library without operator new
    };

    const Row rows[] = {
        { "AudioBuffer::setSize within its memory, avoiding reallocation", [&] { buffer.setSize (2, 128, false, false, true); }, false, false },
        { "AudioBuffer::clear", [&] { buffer.clear(); }, false, false },
        { "std::vector growing", [&] { vector.resize (1000); }, true, false },
        { "AudioBuffer::setSize without avoiding reallocation", [&] { buffer.setSize (2, 64); }, true, true },
        { "AudioBuffer::setSize past its memory", [&] { buffer.setSize (2, 8192, false, false, true); }, true, true },
        { "MidiBuffer growing", [&] { midi.ensureSize (4096); }, true, true },
        { "zeroed HeapBlock", [&] { heap.calloc (512); }, true, true },
        { "HeapBlock growing", [&] { heap.realloc (4096); }, true, true },
        { "aligned_alloc", [&] { aligned = std::aligned_alloc (64, 1024); }, true, true },
        { "posix_memalign", [&] { ASSERT_EQ (posix_memalign (&memaligned, 64, 1024), 0); }, true, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);

        if (row.throughC && ! AllocationCounter::countsCAllocations())
            continue;

        const auto before = AllocationCounter::allocationsOnThisThread();
        row.run();
        const auto counted = AllocationCounter::allocationsOnThisThread() - before;

        if (row.allocates)
            EXPECT_GT (counted, 0);
        else
            EXPECT_EQ (counted, 0);
    }

    std::free (aligned);
    std::free (memaligned);
}
