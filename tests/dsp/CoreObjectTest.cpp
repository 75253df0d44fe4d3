// The patch runtime: time, block splitting, channel routing, the parameter
// mailbox across threads, the outgoing parameter interfaces, and real-time
// behaviour (no allocation, sample-rate changes under the sanitizers).

#include "CountingPlatform.h"
#include "support/AllocationCounter.h"
#include "PatchRig.h"

#include "rnbo/MidiEventList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace RNBO;

namespace
{
/** The limiter patch with its audio replaced by a probe: outputs 0 and 1 copy
    the inputs it is given, outputs 2 and 3 hold the piece's length, and it
    records how the engine called it. */
class ProbePatch : public rnbomatic
{
public:
    // Records how the engine called it, then writes its outputs: outputs 0 and 1 copy the matching
    // input, or -1.0 when that input is missing or null, and every later output holds the piece
    // length n. The tests can therefore read piece sizes and offsets straight from the output
    // buffers.
    void process (const SampleValue* const* inputs, Index numInputs, SampleValue* const* outputs, Index numOutputs, Index n) override
    {
        // Keeps the longest piece seen, so a test can check that no piece was longer than the
        // prepared maximum.
        longestPiece = std::max (longestPiece, n);
        totalSamples += n;
        lastInputs = numInputs;
        lastOutputs = numOutputs;

        // -1.0 is not a sample the programme produces, so a missing input shows up as a mismatch
        // rather than passing as silence.
        for (Index k = 0; k < numOutputs; ++k)
            for (Index i = 0; i < n; ++i)
                outputs[k][i] = k < 2 ? (k < numInputs && inputs[k] != nullptr ? inputs[k][i] : -1.0) : (double) n;
    }

    // Totals across all calls: totalSamples must equal the host's block length once splitting is
    // done, while lastInputs and lastOutputs hold the channel counts passed on the most recent
    // call.
    Index longestPiece = 0;
    Index totalSamples = 0;
    Index lastInputs = 0;
    Index lastOutputs = 0;
};

/** Runs the programme through a fresh patch in blocks of blockSize (the last
    one shorter), with numInputs inputs and numOutputs outputs. */
std::array<std::vector<double>, 5> runLimiter (size_t blockSize, Index numInputs = 2, Index numOutputs = 4,
                                               Index maxBlock = 256, size_t length = 3000)
{
    // Each run gets a fresh rig, so results from different block sizes start from the same state
    // and can be compared exactly.
    PatchRig rig (48000.0, maxBlock);
    const auto input = makeProgramme (length);
    // Five channels, so numOutputs can go up to 5. The 12345.0 fill marks samples the engine never
    // wrote, which is checked where outputs the host did not give must stay untouched.
    std::array<std::vector<double>, 5> out;

    for (auto& channel : out)
        channel.assign (length, 12345.0);

    // The last block is shorter. For example, with length 3000 and blockSize 700 the blocks are
    // 700, 700, 700, 700 and 200.
    for (size_t start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        // Two input pointers are always built, and the engine is told to read only numInputs of
        // them.
        const double* ins[] = {input[0].data() + start, input[1].data() + start};
        double* outs[] = {out[0].data() + start, out[1].data() + start, out[2].data() + start,
                          out[3].data() + start, out[4].data() + start};
        rig.core.process (ins, numInputs, outs, numOutputs, n);
    }

    return out;
}
} // namespace

//==============================================================================
TEST (CoreObjectTest, TimeAdvancesByTheBlockDurationAndNeverBecomesNonFinite)
{
    struct Row
    {
        double sampleRate;
        Index n;
        double expectedMs;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // A 96 kHz block of 1000 samples is longer than the prepared 256, so it is split, yet time
    // still advances by all 1000 samples (about 10.417 ms). Rates of zero, negative, NaN or
    // infinity must leave time at 0 rather than make it non-finite.
    for (const auto& row : {Row{44100.0, 441, 10.0}, Row{48000.0, 480, 10.0}, Row{48000.0, 0, 0.0},
                            Row{96000.0, 1000, 1000.0 * 1000.0 / 96000.0}, // split into pieces of 256
                            Row{0.0, 256, 0.0}, Row{-44100.0, 256, 0.0}, Row{nan, 256, 0.0}, Row{inf, 256, 0.0}})
    {
        SCOPED_TRACE (std::to_string (row.sampleRate) + " Hz, n " + std::to_string (row.n));
        PatchRig rig (row.sampleRate, 256);
        // The buffer has at least one element, so outs points at real memory even when n is 0.
        std::vector<double> buffer (std::max<Index> (row.n, 1));
        double* outs[] = {buffer.data()};

        rig.core.process (nullptr, 0, outs, 1, row.n);
        EXPECT_NEAR (row.expectedMs, rig.core.getCurrentTime(), 1e-9);

        // A second identical call must double the time, which shows that time accumulates per
        // block.
        rig.core.process (nullptr, 0, outs, 1, row.n);
        EXPECT_NEAR (2.0 * row.expectedMs, rig.core.getCurrentTime(), 1e-9);
        EXPECT_TRUE (std::isfinite (rig.core.getCurrentTime()));
    }
}

TEST (CoreObjectTest, OversizedBlocksAreSplitIntoPiecesNoLongerThanThePreparedMaximum)
{
    CoreObject core;
    auto* probe = new ProbePatch();
    core.adoptPatch (probe);
    // The maximum is 100, so the 1234-sample block below must arrive as twelve pieces of 100 and
    // one of 34.
    core.prepareToProcess (44100.0, 100);

    const auto input = makeProgramme (1234);
    auto out = makeOutputs (1234);
    const double* ins[] = {input[0].data(), input[1].data()};
    double* outs[] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    core.process (ins, 2, outs, 4, 1234);

    EXPECT_EQ (100u, probe->longestPiece);
    EXPECT_EQ (1234u, probe->totalSamples);
    // If the copied inputs match sample for sample, every piece read and wrote at its own offset.
    EXPECT_EQ (input[0], out[0]) << "every piece must land at its own offset";
    EXPECT_EQ (input[1], out[1]);
    // Output 2 holds the piece length, and its last sample belongs to the 34-sample remainder
    // (1234 - 12 * 100).
    EXPECT_EQ (34.0, out[2].back()) << "the last piece holds the rest";
    // 1234 samples at 44.1 kHz is about 27.98 ms, the same as if the block had never been split.
    EXPECT_NEAR (1234.0 * 1000.0 / 44100.0, core.getCurrentTime(), 1e-9);
}

TEST (CoreObjectTest, AnOversizedBlockSoundsTheSameAsTheSameSamplesInLegalBlocks)
{
    // Blocks of 256 fit the prepared maximum, so they are the reference. The sizes tried below are
    // one block of 3000, blocks of 700, and blocks of 257 (one sample over the maximum).
    const auto legal = runLimiter (256);

    for (const size_t blockSize : {(size_t) 3000, (size_t) 700, (size_t) 257})
    {
        SCOPED_TRACE (blockSize);
        const auto oversized = runLimiter (blockSize);

        // Only outputs 0 to 3 are compared, because runLimiter passes four outputs by default and
        // channel 4 keeps its fill.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (legal[(size_t) k], oversized[(size_t) k]) << "output " << k;
    }
}

TEST (CoreObjectTest, ThePatchSeesTwoInputsAndFourOutputsWhateverTheHostHas)
{
    struct Row
    {
        Index numInputs, numOutputs, patchInputs, patchOutputs;
    };

    // The patch receives the smaller of the host's count and 2 inputs and 4 outputs. For example,
    // 5 in and 5 out reach the patch as 2 and 4, and 0 and 0 stay 0 and 0.
    for (const auto& row : {Row{1, 2, 1, 2}, Row{2, 4, 2, 4}, Row{5, 5, 2, 4}, Row{0, 0, 0, 0}})
    {
        SCOPED_TRACE (std::to_string (row.numInputs) + " in, " + std::to_string (row.numOutputs) + " out");
        CoreObject core;
        auto* probe = new ProbePatch();
        core.adoptPatch (probe);
        core.prepareToProcess (48000.0, 64);

        std::vector<std::vector<double>> ins (5, std::vector<double> (64, 0.25));
        std::vector<std::vector<double>> outs (5, std::vector<double> (64, 9.0));
        const double* inPointers[] = {ins[0].data(), ins[1].data(), ins[2].data(), ins[3].data(), ins[4].data()};
        double* outPointers[] = {outs[0].data(), outs[1].data(), outs[2].data(), outs[3].data(), outs[4].data()};
        core.process (inPointers, row.numInputs, outPointers, row.numOutputs, 64);

        EXPECT_EQ (row.patchInputs, probe->lastInputs);
        EXPECT_EQ (row.patchOutputs, probe->lastOutputs);

        // Host outputs beyond the patch's four are the engine's to clear, so they must be zeros
        // rather than keep their 9.0 fill.
        for (Index k = row.patchOutputs; k < row.numOutputs; ++k)
            EXPECT_EQ (std::vector<double> (64, 0.0), outs[k]) << "output " << k << " must be cleared";

        // Buffers past the host's own count were never handed over, so they must keep 9.0.
        for (Index k = row.numOutputs; k < 5; ++k)
            EXPECT_EQ (std::vector<double> (64, 9.0), outs[k]) << "output " << k << " is not the engine's";
    }
}

TEST (CoreObjectTest, MissingChannelsReadSilenceAndExtraOutputsAreZero)
{
    const auto stereo = runLimiter (256);

    // One input: the patch must hear silence on the right, exactly as if it were zeros.
    {
        // Two rigs take the same left channel: one is given a single input, the other an explicit
        // right channel of zeros. Identical outputs show that the missing channel reads as
        // silence.
        PatchRig mono (48000.0, 256), zeroRight (48000.0, 256);
        const auto input = makeProgramme (1024);
        const std::vector<double> zeros (1024, 0.0);
        auto a = makeOutputs (1024), b = makeOutputs (1024);

        for (size_t start = 0; start < 1024; start += 256)
        {
            const double* monoIns[] = {input[0].data() + start};
            const double* zeroIns[] = {input[0].data() + start, zeros.data() + start};
            double* aOut[] = {a[0].data() + start, a[1].data() + start, a[2].data() + start, a[3].data() + start};
            double* bOut[] = {b[0].data() + start, b[1].data() + start, b[2].data() + start, b[3].data() + start};
            mono.core.process (monoIns, 1, aOut, 4, 256);
            zeroRight.core.process (zeroIns, 2, bOut, 4, 256);
        }

        EXPECT_EQ (a, b);
    }

    const auto twoOutputs = runLimiter (256, 2, 2);
    EXPECT_EQ (stereo[0], twoOutputs[0]);
    EXPECT_EQ (stereo[1], twoOutputs[1]);
    // With two outputs, channel 2 keeps runLimiter's 12345.0 fill in every sample.
    EXPECT_EQ (std::vector<double> (3000, 12345.0), twoOutputs[2]) << "outputs the host did not give are left alone";

    const auto fiveOutputs = runLimiter (256, 2, 5);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (stereo[k], fiveOutputs[k]) << "output " << k;

    // The fifth output is beyond the patch's four, so it is cleared to zeros instead of keeping
    // the fill.
    EXPECT_EQ (std::vector<double> (3000, 0.0), fiveOutputs[4]);
}

TEST (CoreObjectTest, UnpreparedEngineOutputsSilenceAndKeepsChangesForLater)
{
    CoreObject core;
    core.adoptPatch (new rnbomatic());
    // Set before prepareToProcess: the value must be kept and applied once the engine is prepared
    // and processes.
    core.setParameterValue (4, 250.0);

    auto out = makeOutputs (32);
    double* outs[] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    core.process (nullptr, 0, outs, 4, 32);

    for (const auto& channel : out)
        EXPECT_EQ (std::vector<double> (32, 0.0), channel);

    core.prepareToProcess (48000.0, 32);
    core.process (nullptr, 0, outs, 4, 32);
    // The first process after preparing is what delivers the kept change.
    EXPECT_EQ (250.0, core.getPatcher()->getParameterValue (4));
}

//==============================================================================
TEST (CoreObjectTest, APatchAdoptedAfterPreparingGetsTheSameSetUp)
{
    CoreObject core;
    core.prepareToProcess (96000.0, 128);
    core.adoptPatch (new rnbomatic());
    // A zero-length call with no buffers is enough to finish setting up the adopted patch.
    core.process (nullptr, 0, nullptr, 0, 0);

    auto& patch = *static_cast<rnbomatic*> (core.getPatcher());
    EXPECT_EQ (96000.0, patch.getCurrentSampleRate());
    EXPECT_EQ (128u, patch.getMaximumBlockLength());
    // 960 samples is 10 ms at 96 kHz, and 288 is 3 ms at 96 kHz, from the initial lookahead of
    // 3.0. Both are derived from the rate given before the patch was adopted.
    EXPECT_EQ (960, patch.levelDelay.maxDelay);
    EXPECT_EQ (288.0, patch.lookaheadSamples);
}

TEST (CoreObjectTest, FindsParametersByIdOnly)
{
    PatchRig rig (48000.0, 64);
    // The ids are listed in index order, so entry i must map to index i.
    const char* ids[] = {"headroom", "saturation", "lookahead", "ceiling", "release", "mode", "drywet", "type", "color", "clip"};

    for (ParameterIndex i = 0; i < 10; ++i)
        EXPECT_EQ (i, rig.core.findParameterIndex (ids[i])) << ids[i];

    // Lookup is exact. A different case, an unknown name, the empty string, a trailing space and
    // nullptr all give -1.
    for (const char* unknown : {"Headroom", "bogus", "", "ceiling ", (const char*) nullptr})
        EXPECT_EQ (-1, rig.core.findParameterIndex (unknown)) << (unknown != nullptr ? unknown : "nullptr");
}

TEST (CoreObjectTest, InvalidIndicesAndNonFiniteValuesChangeNothing)
{
    PatchRig rig (48000.0, 64);
    // Delivers and clears the initial values first, so any event counted below can only come from
    // the invalid calls.
    rig.deliverChanges();
    rig.handler.parameterEvents.clear();

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Covers one past the last index (10), negative values and both int extremes.
    for (const ParameterIndex index : {-1, 10, 11, 63, 64, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        rig.core.setParameterValue (index, 0.5);

    for (const double value : {nan, inf, -inf})
        for (ParameterIndex index = 0; index < 10; ++index)
            rig.core.setParameterValue (index, value);

    rig.deliverChanges();
    EXPECT_TRUE (rig.handler.parameterEvents.empty());

    // The patch itself ignores them too, whoever calls it.
    auto& patch = rig.patch();
    // These calls go straight to the patch. Parameter 3 must keep its initial -0.5, and cutoffHz
    // and preGain must stay finite.
    patch.setParameterValue (3, nan, 0.0);
    patch.setCeilingValue (inf);
    patch.setColorValue (-inf);
    EXPECT_EQ (-0.5, patch.getParameterValue (3));
    EXPECT_EQ (5587.5, patch.cutoffHz);
    EXPECT_TRUE (std::isfinite (patch.preGain));
}

TEST (CoreObjectTest, InitialValuesReachThePatchInIndexOrderBeforeTheFirstBlock)
{
    PatchRig rig (48000.0, 64);
    // The rig alone queues nothing: initial values wait for the first process call.
    EXPECT_TRUE (rig.handler.parameterEvents.empty()) << "nothing before the first process call";
    EXPECT_EQ (0.0, rig.patch().ceilingDb) << "controls stay 0 until their setter runs";

    rig.deliverChanges();

    // Initial values in index order; index 2 (lookahead 3.0) later shows up as 144 samples, which
    // is 3 ms at 48 kHz.
    const double initial[] = {0.0, 0.0, 3.0, -0.5, 100.0, 1.0, 1.0, 2.0, 0.5, 0.0};
    ASSERT_EQ (10u, rig.handler.parameterEvents.size());

    for (ParameterIndex i = 0; i < 10; ++i)
    {
        EXPECT_EQ (i, rig.handler.parameterEvents[(size_t) i].getIndex());
        EXPECT_EQ (initial[i], rig.handler.parameterEvents[(size_t) i].getValue());
    }

    EXPECT_EQ (144.0, rig.patch().lookaheadSamples) << "converted at the prepared rate";
}

TEST (CoreObjectTest, TheLatestValueWinsAgainstTheInitialOnes)
{
    PatchRig rig (48000.0, 64);
    // Two changes to the same parameter before a block: only 20.0 must reach the patch. It gives
    // 960 release samples, which is 20 ms at 48 kHz.
    rig.core.setParameterValue (4, 10.0);
    rig.core.setParameterValue (4, 20.0);
    rig.deliverChanges();

    EXPECT_EQ (20.0, rig.patch().getParameterValue (4));
    EXPECT_EQ (960.0, rig.patch().releaseSamples);
    EXPECT_EQ (-0.5, rig.patch().getParameterValue (3)) << "other initial values still arrive";
}

//==============================================================================
namespace
{
/** Keeps, per parameter, the last value that a drain handed over. */
class LatestValueHandler : public EventHandler
{
public:
    // Every slot starts as NaN, which never compares equal, so a parameter that was never reported
    // fails its check.
    LatestValueHandler()
    {
        for (auto& value : latest)
            value = std::numeric_limits<double>::quiet_NaN();
    }

    // Counts notices from the engine. The counter is atomic so it can be read while other threads
    // run.
    void notifyEventsPending() override { ++pendingNotices; }
    void receiveParameterEvent (const ParameterEvent& event) override { latest[(size_t) event.getIndex()] = event.getValue(); }
    void receivePresetEvent (const PresetEvent&) override { ++presetEvents; }
    void receiveStartupEvent (const StartupEvent&) override { ++startupEvents; }

    std::array<double, 10> latest{};
    std::atomic<int> pendingNotices{0};
    int presetEvents = 0;
    int startupEvents = 0;
};
} // namespace

TEST (CoreObjectThreads, TheLastValueSetFromAnyThreadWinsAndIsReportedBack)
{
    LatestValueHandler handler;
    CoreObject core (&handler);
    core.adoptPatch (new rnbomatic());
    core.prepareToProcess (48000.0, 64);

    // Each writer owns some parameters and ends on a value of its own.
    constexpr int steps = 2000;
    // Parameter 4 ends on 1004, and the others end on 0.1 * index. Each final value is then
    // clamped by the patch before it is compared.
    auto finalValue = [] (ParameterIndex index)
    { return index == 4 ? 1000.0 + index : 0.1 * (index % 10); };
    std::atomic<int> writersDone{0};
    std::vector<std::thread> writers;

    for (int writer = 0; writer < 3; ++writer)
    {
        // Writer w sets indices w, w+3 and w+6 (and 9 for writer 0), so each parameter has exactly
        // one writer, and that writer's last write is the final value.
        writers.emplace_back ([&, writer]
                              {
                                  for (int step = 0; step < steps; ++step)
                                      for (ParameterIndex index = writer; index < 10; index += 3)
                                          core.setParameterValue (index, step == steps - 1 ? finalValue (index) : 0.0001 * step);

                                  ++writersDone; });
    }

    std::atomic<bool> audioDone{false};
    // Drains on its own thread while audio runs, so the reporting path is used under the same
    // contention.
    std::thread drainer ([&]
                         {
                             while (! audioDone.load())
                                 handler.drainEvents(); });

    std::array<std::vector<double>, 4> out;

    for (auto& channel : out)
        channel.assign (64, 0.0);

    double* outs[] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    const std::vector<double> in (64, 0.1);
    const double* ins[] = {in.data(), in.data()};

    // Audio keeps running until every writer is done, so the final writes are all taken in by some
    // block.
    while (writersDone.load() < 3)
        core.process (ins, 2, outs, 4, 64);

    // The queued interface reports at most every 15 ms: run past that, then drain once more.
    for (int block = 0; block < 20; ++block)
        core.process (ins, 2, outs, 4, 64);

    audioDone = true;
    drainer.join();

    for (auto& thread : writers)
        thread.join();

    // After the joins, one more drain on this thread picks up the report left after the drainer
    // stopped.
    handler.drainEvents();

    for (ParameterIndex index = 0; index < 10; ++index)
    {
        // The expected value is clamped the same way as the patch clamps it, since a final value
        // such as 1004 may lie outside its range.
        const auto expected = core.getPatcher()->constrainParameterValue (index, finalValue (index));
        EXPECT_EQ (expected, core.getPatcher()->getParameterValue (index)) << "parameter " << index;
        EXPECT_EQ (expected, handler.latest[(size_t) index]) << "reported value of parameter " << index;
    }

    EXPECT_GT (handler.pendingNotices.load(), 0);
    // Exactly one startup event, and at least one preset event, must come through the drains.
    EXPECT_EQ (1, handler.startupEvents);
    EXPECT_GT (handler.presetEvents, 0);
}

TEST (CoreObjectTest, TheQueuedInterfaceReportsTheLatestValueAtMostEvery15Ms)
{
    LatestValueHandler handler;
    CoreObject core (&handler);
    core.adoptPatch (new rnbomatic());
    core.prepareToProcess (48000.0, 48); // 1 ms blocks

    // The first block flushes the initial values as the first report, so index 4 reads 100.
    core.process (nullptr, 0, nullptr, 0, 48); // initial values: the first flush
    EXPECT_EQ (1, handler.pendingNotices.load());
    handler.drainEvents();
    EXPECT_EQ (100.0, handler.latest[4]);

    // Fourteen 1 ms blocks, each setting a new value from 201 to 214. All of them fall within 15
    // ms of the first report, so none is reported yet.
    for (int ms = 1; ms < 15; ++ms)
    {
        core.setParameterValue (4, 200.0 + ms);
        core.process (nullptr, 0, nullptr, 0, 48);
    }

    EXPECT_EQ (1, handler.pendingNotices.load()) << "within 15 ms of the last report";
    handler.drainEvents();
    EXPECT_EQ (100.0, handler.latest[4]);

    // The fifteenth block reaches 15 ms, which triggers a second notice carrying only the last
    // value, 214.
    core.process (nullptr, 0, nullptr, 0, 48);
    EXPECT_EQ (2, handler.pendingNotices.load());
    handler.drainEvents();
    EXPECT_EQ (214.0, handler.latest[4]) << "only the latest of the changes in between";
}

TEST (CoreObjectTest, DrainingWithoutAQueuedInterfaceDoesNothing)
{
    LatestValueHandler handler;
    // Draining must be harmless when no core object is linked, both before one exists and after it
    // is gone.
    handler.drainEvents();

    {
        CoreObject core (&handler);
        EXPECT_NE (nullptr, handler.getLinkedParameterInterface());
    }

    // Destroying the core object removes the link from the handler.
    EXPECT_EQ (nullptr, handler.getLinkedParameterInterface()) << "the link goes with the core object";
    handler.drainEvents();
}

TEST (CoreObjectTest, MidiEventsStayInTimeOrderAndEqualTimesKeepTheirOrder)
{
    MidiEventList list;
    list.reserve (8);
    const std::uint8_t note[] = {0x90, 60, 100};
    const std::uint8_t sysex[] = {0xf0, 1, 2, 3, 4, 0xf7};

    // The events are added out of order. They must come out sorted by time, with the two events at
    // 5.0 kept in the order they were added (port 0, then port 1).
    list.addEvent (MidiEvent (5.0, 0, note, 3));
    list.addEvent (MidiEvent (1.0, 0, sysex, 6));
    list.addEvent (MidiEvent (5.0, 1, note, 3));
    list.addEvent (MidiEvent (3.0, 2, note, 2));

    const double times[] = {1.0, 3.0, 5.0, 5.0};
    const int ports[] = {0, 2, 0, 1};

    for (Index i = 0; i < 4; ++i)
    {
        EXPECT_EQ (times[i], list[i].getTime());
        EXPECT_EQ (ports[i], list[i].getPort());
    }

    // The six-byte message at time 1.0 is stored with only its first three bytes.
    EXPECT_EQ (3u, list[0].getLength()) << "cut to three bytes";
    EXPECT_EQ (2, list[0].getData()[2]);
}

//==============================================================================
TEST (CoreObjectTest, ProcessAndParameterChangesDoNotAllocate)
{
    // One block is run before counting starts, so first-block setup and initial-value delivery are
    // not counted.
    PatchRig rig (44100.0, 512);
    const auto input = makeProgramme (2048);
    auto out = makeOutputs (2048);
    const double* ins[] = {input[0].data(), input[1].data()};
    double* outs[] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
    rig.core.process (ins, 2, outs, 4, 512);
    rig.handler.parameterEvents.clear();

    // Two counters: allocations made through the platform, and heap allocations on this thread.
    // Both must stay at 0.
    CountingPlatform counter;
    const auto heapBefore = AllocationCounter::allocationsOnThisThread();
    // Every length up to the maximum, and one beyond it that the engine splits.
    const Index lengths[] = {512, 1, 0, 37, 256, 511, 2048};

    for (int block = 0; block < 200; ++block)
    {
        for (ParameterIndex index = 0; index < 10; ++index)
            rig.core.setParameterValue (index, rig.patch().convertFromNormalizedParameterValue (index, (block % 7) / 6.0));

        rig.core.process (ins, 2, outs, 4, lengths[(size_t) block % std::size (lengths)]);
        rig.handler.parameterEvents.clear();
    }

    EXPECT_EQ (0, counter.allocations());
    EXPECT_EQ (0, AllocationCounter::allocationsOnThisThread() - heapBefore);
}

TEST (CoreObjectTest, ASampleRateLadderKeepsEveryDelayLineOnItsOwnMemory)
{
    PatchRig rig (44100.0, 512);
    const auto input = makeProgramme (4096);
    auto out = makeOutputs (4096);

    for (const double sampleRate : {44100.0, 96000.0, 44100.0, 51200.0, 192000.0})
    {
        SCOPED_TRACE (sampleRate);
        // Re-preparing at each rate must resize every delay line without leaving them sharing or
        // piling up memory.
        rig.core.prepareToProcess (sampleRate, 512);
        rig.core.setParameterValue (2, 5.0);

        // Block sizes follow block * 3 % 511 + 1 (1, 4, 13, 40, 121, 364, 72, …), which stays
        // between 1 and 511. The loop stops before the next block would pass 4096.
        for (size_t start = 0, block = 1; start + block <= 4096; start += block, block = block * 3 % 511 + 1)
        {
            const double* ins[] = {input[0].data() + start, input[1].data() + start};
            double* outs[] = {out[0].data() + start, out[1].data() + start, out[2].data() + start, out[3].data() + start};
            rig.core.process (ins, 2, outs, 4, block);
        }

        auto& patch = rig.patch();
        const auto size = patch.computeDelayBufferSize();

        for (DataRefIndex index = 0; index < 5; ++index)
        {
            const auto* ref = patch.getDataRef (index);
            // The order matches the data ref indices 0 to 4, so entry i is compared with ref i.
            const rnbomatic::DelayLineRecord* lines[] = {&patch.alignDelayL, &patch.alignDelayR, &patch.levelDelay,
                                                         &patch.lookaheadDelayR, &patch.lookaheadDelayL};
            const auto& line = *lines[index];
            EXPECT_EQ (ref->getData(), line.buffer.getData()) << ref->getName();
            EXPECT_EQ ((Index) size.capacity, line.buffer.getSize()) << ref->getName();
            EXPECT_EQ (size.capacity - 1, line.wrap);
            // A single view per ref after several re-preparations shows that each rate replaced
            // the view.
            EXPECT_EQ (1, ref->getViewCount()) << "views are replaced, not piled up";
        }

        // Every output sample must be finite after a rate change in the middle of the run.
        for (const auto& channel : out)
            EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (double x)
                                      { return std::isfinite (x); }));
    }
}
