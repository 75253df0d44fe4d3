// What the ten setters make of parameter values (the controls the per-sample
// loop reads), and the set-up of the delay lines and the cosine table.

#include "CountingPlatform.h"
#include "support/AllocationCounter.h"
#include "PatchRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RNBO;

namespace
{
// One setter case: the parameter and float value to set at a sample rate, the rnbomatic field to
// read afterwards and the value expected there, where a tolerance of 0 demands an exact match.
struct ControlRow
{
    const char* name;
    double sampleRate;
    ParameterIndex index;
    float value; // the plug-in hands the runtime floats, widened to double
    // Pointer to the double field read after the set, so one table covers every control.
    double rnbomatic::*control;
    double expected;
    double tolerance;
};

// Colour 0.75 gives 0.5625 × 21950 + 100 = 12446.875 at any rate, and 4000 ms at 384000 Hz would
// be 1,536,000 samples, hence the cap. Mode 0.3 needs a tolerance because 0.3f is not exactly 0.3.
const ControlRow controlTable[] = {
    {"ceiling -0.5: post-gain", 48000, 3, -0.5f, &rnbomatic::postGain, 0.9440609, 1e-7},
    {"ceiling -0.5: pre-gain", 48000, 3, -0.5f, &rnbomatic::preGain, 1.0592537, 1e-7},
    {"ceiling -0.5: ceiling", 48000, 3, -0.5f, &rnbomatic::ceilingDb, -0.5, 0},
    {"ceiling -72: post-gain", 44100, 3, -72.0f, &rnbomatic::postGain, 0.00025118864, 1e-11},
    {"ceiling -72: pre-gain", 44100, 3, -72.0f, &rnbomatic::preGain, 3981.0717, 1e-4},
    {"ceiling -72: ceiling", 44100, 3, -72.0f, &rnbomatic::ceilingDb, -72.0, 0},
    {"ceiling +3 is clamped", 44100, 3, 3.0f, &rnbomatic::ceilingDb, 0.0, 0},
    {"colour 0", 44100, 8, 0.0f, &rnbomatic::cutoffHz, 100.0, 0},
    {"colour 0.25", 96000, 8, 0.25f, &rnbomatic::cutoffHz, 1471.875, 0},
    {"colour 0.5", 44100, 8, 0.5f, &rnbomatic::cutoffHz, 5587.5, 0},
    {"colour 0.75", 48000, 8, 0.75f, &rnbomatic::cutoffHz, 12446.875, 0},
    {"colour 1", 44100, 8, 1.0f, &rnbomatic::cutoffHz, 22050.0, 0},
    {"type 0: direct", 44100, 7, 0.0f, &rnbomatic::typeDirectWeight, 1.0, 0},
    {"type 0: adaptive", 44100, 7, 0.0f, &rnbomatic::typeAdaptiveWeight, 0.0, 0},
    {"type 0.5: direct", 44100, 7, 0.5f, &rnbomatic::typeDirectWeight, 0.8408964, 1e-7},
    {"type 0.5: adaptive", 44100, 7, 0.5f, &rnbomatic::typeAdaptiveWeight, 0.0, 0},
    {"type 1: direct", 44100, 7, 1.0f, &rnbomatic::typeDirectWeight, 0.0, 0},
    {"type 1: adaptive", 44100, 7, 1.0f, &rnbomatic::typeAdaptiveWeight, 0.0, 0},
    {"type 1.5: direct", 48000, 7, 1.5f, &rnbomatic::typeDirectWeight, 0.0, 0},
    {"type 1.5: adaptive", 48000, 7, 1.5f, &rnbomatic::typeAdaptiveWeight, 0.9330330, 1e-7},
    {"type 1.5: transient", 48000, 7, 1.5f, &rnbomatic::typeTransientWeight, 0.0, 0},
    {"type 2: adaptive", 44100, 7, 2.0f, &rnbomatic::typeAdaptiveWeight, 1.0, 0},
    {"type 2: transient", 44100, 7, 2.0f, &rnbomatic::typeTransientWeight, 0.0, 0},
    {"type 2.5: direct", 44100, 7, 2.5f, &rnbomatic::typeDirectWeight, 0.0, 0},
    {"type 2.5: adaptive", 44100, 7, 2.5f, &rnbomatic::typeAdaptiveWeight, 1.0, 0},
    {"type 2.5: transient", 44100, 7, 2.5f, &rnbomatic::typeTransientWeight, 0.5, 0},
    {"type 3: transient", 44100, 7, 3.0f, &rnbomatic::typeTransientWeight, 1.0, 0},
    {"lookahead 3 ms at 44.1 kHz", 44100, 2, 3.0f, &rnbomatic::lookaheadSamples, 132.3, 1e-9},
    {"lookahead 3 ms at 48 kHz", 48000, 2, 3.0f, &rnbomatic::lookaheadSamples, 144.0, 1e-9},
    {"lookahead 5 ms at 192 kHz", 192000, 2, 5.0f, &rnbomatic::lookaheadSamples, 960.0, 1e-9},
    {"release 100 ms at 48 kHz", 48000, 4, 100.0f, &rnbomatic::releaseSamples, 4800.0, 1e-9},
    {"release 4000 ms at 384 kHz is clamped", 384000, 4, 4000.0f, &rnbomatic::releaseSamples, 1000000.0, 0},
    {"release 0 is 1 ms", 44100, 4, 0.0f, &rnbomatic::releaseSamples, 44.1, 1e-9},
    {"mode 1", 44100, 5, 1.0f, &rnbomatic::modeAmount, 0.0, 0},
    {"mode 0", 44100, 5, 0.0f, &rnbomatic::modeAmount, 1.0, 0},
    {"mode 0.3", 44100, 5, 0.3f, &rnbomatic::modeAmount, 0.7, 1e-7},
    {"headroom 5 is clamped", 44100, 0, 5.0f, &rnbomatic::headroomDb, 0.0, 0},
    {"headroom -80 is clamped", 44100, 0, -80.0f, &rnbomatic::headroomDb, -72.0, 0},
    {"headroom -6", 48000, 0, -6.0f, &rnbomatic::headroomDb, -6.0, 0},
    {"saturation 0.25", 44100, 1, 0.25f, &rnbomatic::saturationAmount, 0.25, 0},
    {"drywet 0.5", 44100, 6, 0.5f, &rnbomatic::dryWet, 0.5, 0},
    {"clip 40", 44100, 9, 40.0f, &rnbomatic::clipFraction, 0.4, 1e-15},
    {"clip 250 is clamped", 44100, 9, 250.0f, &rnbomatic::clipFraction, 1.0, 0},
};

/** The control named by a setter row, after the value went the plug-in's way. */
double controlAfter (const ControlRow& row)
{
    // A fresh rig per row keeps the rows independent of each other.
    PatchRig rig (row.sampleRate, 64);
    rig.deliverChanges();
    rig.set (row.index, row.value);
    return rig.patch().*row.control;
}
} // namespace

TEST (rnbomaticControlsTest, SettersProduceTheirControls)
{
    for (const auto& row : controlTable)
    {
        // Attaches the row name to any failure in this iteration.
        SCOPED_TRACE (row.name);
        EXPECT_NEAR (row.expected, controlAfter (row), row.tolerance);
    }
}

TEST (rnbomaticControlsTest, PreGainAndPostGainCancelOverTheWholeCeilingRange)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();

    // Steps of 0.5 are exact in binary, so the loop visits all 145 values from -72 to 0, including
    // 0 itself.
    for (double ceiling = -72.0; ceiling <= 0.0; ceiling += 0.5)
    {
        patch.setCeilingValue (ceiling);
        // The product must be 1 within 1e-12 at every step, not only at the table's two ceilings.
        EXPECT_NEAR (1.0, patch.preGain * patch.postGain, 1e-12) << ceiling;
    }
}

TEST (rnbomaticControlsTest, InitialValuesSetEveryControl)
{
    PatchRig rig (48000.0, 64);
    auto& patch = rig.patch();
    rig.deliverChanges();

    // At 48000 Hz the initial values give 3 ms → 144 samples and 100 ms → 4800. Type 2 leaves only
    // the adaptive weight at 1, mode 1 gives modeAmount 0 and colour 0.5 gives 5587.5 Hz.
    EXPECT_EQ (0.0, patch.headroomDb);
    EXPECT_EQ (0.0, patch.saturationAmount);
    EXPECT_EQ (144.0, patch.lookaheadSamples);
    EXPECT_EQ (-0.5, patch.ceilingDb);
    EXPECT_NEAR (0.9440609, patch.postGain, 1e-7);
    EXPECT_EQ (4800.0, patch.releaseSamples);
    EXPECT_EQ (0.0, patch.modeAmount);
    EXPECT_EQ (1.0, patch.dryWet);
    EXPECT_EQ (0.0, patch.typeDirectWeight);
    EXPECT_EQ (1.0, patch.typeAdaptiveWeight);
    EXPECT_EQ (0.0, patch.typeTransientWeight);
    EXPECT_EQ (5587.5, patch.cutoffHz);
    EXPECT_EQ (0.0, patch.clipFraction);
}

TEST (rnbomaticControlsTest, SampleRateControlsKeepTheirOldRateUntilSetAgain)
{
    PatchRig rig (44100.0, 64);
    rig.deliverChanges();
    auto& patch = rig.patch();
    EXPECT_NEAR (132.3, patch.lookaheadSamples, 1e-9);

    rig.core.prepareToProcess (96000.0, 64);
    rig.deliverChanges();
    // Preparing at 96000 Hz leaves the lookahead at 3 ms of 44100 Hz, even though the lines are
    // already sized for the new rate (floor(96000/100) = 960).
    EXPECT_NEAR (132.3, patch.lookaheadSamples, 1e-9);
    EXPECT_EQ (960, patch.lookaheadDelayL.maxDelay);

    patch.setLookaheadValue (3.0); // the value it already has
    // 3 ms at 96000 Hz is 288 samples, and 100 ms is 9600.
    EXPECT_NEAR (288.0, patch.lookaheadSamples, 1e-9) << "the same value recomputes at the new rate";
    patch.setReleaseValue (100.0);
    EXPECT_NEAR (9600.0, patch.releaseSamples, 1e-9);
}

TEST (rnbomaticControlsTest, NoSetterAllocates)
{
    PatchRig rig (48000.0, 64);
    rig.deliverChanges();
    auto& patch = rig.patch();
    // Ten setters, each called with seven values below, inside and above their ranges: seventy
    // calls in all.
    void (rnbomatic::*setters[]) (double) = {&rnbomatic::setHeadroomValue, &rnbomatic::setSaturationValue,
                                             &rnbomatic::setLookaheadValue, &rnbomatic::setCeilingValue,
                                             &rnbomatic::setReleaseValue, &rnbomatic::setModeValue,
                                             &rnbomatic::setDrywetValue, &rnbomatic::setTypeValue,
                                             &rnbomatic::setColorValue, &rnbomatic::setClipValue};
    rig.handler.parameterEvents.clear();

    // Both the platform allocation count and the heap allocations on this thread must stay
    // unchanged across all seventy calls.
    CountingPlatform counter;
    const auto heapBefore = AllocationCounter::allocationsOnThisThread();

    for (auto setter : setters)
        for (const double value : {-100.0, 0.0, 0.3, 0.5, 1.0, 2.5, 4000.0})
            (patch.*setter) (value);

    EXPECT_EQ (0, counter.allocations());
    EXPECT_EQ (0, AllocationCounter::allocationsOnThisThread() - heapBefore);
}

//==============================================================================
TEST (rnbomaticControlsTest, DelayLinesHoldTenMillisecondsInAPowerOfTwo)
{
    struct Row
    {
        double sampleRate;
        int maxDelay, capacity;
    };

    // Rows pin floor(rate/100) with a minimum of 2 and the next power of two: 299 Hz still gives
    // 2, 300 Hz gives 3 in 4, and 51200 Hz gives exactly 512 with no extra doubling.
    for (const auto& row : {Row{0, 2, 2}, Row{299, 2, 2}, Row{300, 3, 4}, Row{44100, 441, 512},
                            Row{48000, 480, 512}, Row{51200, 512, 512}, Row{96000, 960, 1024},
                            Row{192000, 1920, 2048}, Row{384000, 3840, 4096}})
    {
        SCOPED_TRACE (row.sampleRate);
        PatchRig rig (row.sampleRate, 64);
        auto& patch = rig.patch();
        const auto size = patch.computeDelayBufferSize();
        EXPECT_EQ (row.maxDelay, size.maxDelay);
        EXPECT_EQ (row.capacity, size.capacity);

        for (const auto* line : {&patch.alignDelayL, &patch.alignDelayR, &patch.levelDelay, &patch.lookaheadDelayR, &patch.lookaheadDelayL})
        {
            EXPECT_EQ (row.maxDelay, line->maxDelay);
            EXPECT_EQ ((Index) row.capacity, line->buffer.getSize());
            // wrap is capacity - 1, the index mask for a power-of-two buffer.
            EXPECT_EQ (row.capacity - 1, line->wrap);
            EXPECT_EQ (line->buffer.getDataRef()->getData(), line->buffer.getData());
        }
    }
}

TEST (rnbomaticControlsTest, TheCosineTableIsSharedByFourViews)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();
    const auto& table = patch.cosineTableViews[0];
    ASSERT_EQ (16384u, table.getSize());

    for (const auto& view : patch.cosineTableViews)
        EXPECT_EQ (table.getData(), view.getData());

    // Entries 0, 4096, 8192 and 12288 lie at 0, 1/4, 1/2 and 3/4 of a turn; the cosine of a
    // quarter turn is not exactly 0 in double, hence the small expected value.
    EXPECT_EQ (1.0, table.getData()[0]);
    EXPECT_NEAR (6.123233995736766e-17, table.getData()[4096], 1e-20);
    EXPECT_EQ (-1.0, table.getData()[8192]);
    EXPECT_NEAR (0.0, table.getData()[12288], 1e-15);
    EXPECT_EQ (44100.0, table.getSampleRate());

    rig.core.prepareToProcess (96000.0, 64);
    // Preparing at another rate must leave every view on the same table data.
    EXPECT_EQ (table.getData(), patch.cosineTableViews[3].getData()) << "a new rate leaves the table alone";
}

TEST (rnbomaticControlsTest, ANewRateClearsTheLinesAndResetsPositionsBeyondTheNewMaximum)
{
    PatchRig rig (96000.0, 64);
    auto& patch = rig.patch();
    // At 96000 Hz maxDelay is 960, so 900 is a valid position; at 44100 Hz the maximum becomes
    // 441.
    patch.lookaheadDelayL.reader = 900;
    patch.lookaheadDelayL.writer = 899;
    patch.levelDelay.reader = 100;
    patch.levelDelay.writer = 99;
    patch.alignDelayR.buffer.getData()[3] = 0.75;

    // A line's positions are reset only when one of them lies at or past the new maximum, and
    // every slot is zeroed, as the 0.75 written at slot 3 shows.
    rig.core.prepareToProcess (44100.0, 64);

    EXPECT_EQ (0, patch.lookaheadDelayL.reader) << "900 lies beyond the new maximum of 441";
    EXPECT_EQ (0, patch.lookaheadDelayL.writer);
    EXPECT_EQ (100, patch.levelDelay.reader) << "positions within it stay";
    EXPECT_EQ (99, patch.levelDelay.writer);
    EXPECT_EQ (512u, patch.alignDelayR.buffer.getSize());
    EXPECT_EQ (0.0, patch.alignDelayR.buffer.getData()[3]);
}
