// Tempo, transport, beat time and time signature as the patch keeps them.

#include "PatchRig.h"

#include <gtest/gtest.h>

#include <functional>

using namespace RNBO;

namespace
{
constexpr Index blockSize = 480; // 10 ms at 48 kHz

// Builds the patch at 48 kHz and runs one block on construction, so every test starts with a
// processed block behind it.
struct TransportRig : PatchRig
{
    TransportRig()
        : PatchRig (48000.0, blockSize)
    {
        runBlock();
    }

    // No inputs and one output channel; the output is discarded.
    void runBlock()
    {
        std::vector<double> out (blockSize);
        double* outs[] = {out.data()};
        core.process (nullptr, 0, outs, 1, blockSize);
    }

    // Beat-time changes are flattened as (beats, milliseconds) pairs, and time signatures as
    // (numerator, denominator, milliseconds) triples.
    std::vector<double> beatTimes() const { return toVector (patch().getBeatTimeChanges()); }
    std::vector<double> signatures() const { return toVector (patch().getTimeSignatureChanges()); }

    rnbomatic& patch() const { return *static_cast<rnbomatic*> (core.getPatcher()); }

    static std::vector<double> toVector (const List& list)
    {
        std::vector<double> values;

        for (Index i = 0; i < list.length(); ++i)
            values.push_back (list[i]);

        return values;
    }
};
} // namespace

TEST (rnbomaticTransportTest, ATempoChangeRecordsWhereTheBeatWasAndFillsTheBlock)
{
    TransportRig rig;
    auto& patch = rig.patch();
    const auto t = rig.core.getCurrentTime();

    // 120 BPM is already in force, so the list holds only its starting pair (0, 0).
    patch.receiveTempoEvent (t, 120.0);
    EXPECT_EQ ((std::vector<double>{0, 0}), rig.beatTimes()) << "the tempo in force: nothing recorded";

    patch.receiveTempoEvent (t, 140.0);
    // The new pair records the beats reached at t, which is 0 because the transport has not
    // started.
    EXPECT_EQ ((std::vector<double>{0, 0, 0, t}), rig.beatTimes());

    // The new tempo fills the whole current block's tempo signal, not just the samples after t.
    for (Index i = 0; i < blockSize; ++i)
        ASSERT_EQ (140.0, patch.getTempoSignal()[i]) << i;

    rig.runBlock();
    // Processing a block drops the older pairs and keeps only the latest one.
    EXPECT_EQ ((std::vector<double>{0, t}), rig.beatTimes()) << "between blocks only the pair in force";
    EXPECT_EQ (140.0, patch.getLastTempo());
}

TEST (rnbomaticTransportTest, RunningTimeAddsBeatsAtTheTempoInForce)
{
    TransportRig rig;
    auto& patch = rig.patch();
    const auto t = rig.core.getCurrentTime();

    EXPECT_EQ (0.0, patch.getBeatTimeAtTime (t + 500.0)) << "stopped: no beats pass";

    // The pair in force is (0 beats, 0 ms).
    patch.receiveTransportEvent (t, 1);
    // Beats are counted from the pair in force: 500 ms * 120 / 60000 = 1, and 125 ms gives 0.25.
    EXPECT_NEAR (1.0, patch.getBeatTimeAtTime (500.0), 1e-12) << "500 ms at 120 BPM";
    EXPECT_NEAR (0.25, patch.getBeatTimeAtTime (125.0), 1e-12);
}

TEST (rnbomaticTransportTest, StoppingRecordsTheBeatReachedAtTheStop)
{
    TransportRig rig;
    auto& patch = rig.patch();
    const auto start = rig.core.getCurrentTime();

    patch.receiveBeatTimeEvent (start, 0.0);
    patch.receiveTransportEvent (start, 1);
    rig.runBlock();

    // Stopping appends a pair: 1000 ms * 120 / 60000 = 2 beats, at the stop time.
    patch.receiveTransportEvent (start + 1000.0, 0);
    const auto beats = rig.beatTimes();
    ASSERT_EQ (4u, beats.size());
    EXPECT_NEAR (2.0, beats[2], 1e-12) << "running from beat 0 at 120 BPM for 1000 ms";
    EXPECT_EQ (start + 1000.0, beats[3]);

    rig.runBlock();
    EXPECT_NEAR (2.0, patch.getBeatTimeAtTime (start + 5000.0), 1e-12) << "stopped: it stays there";
    EXPECT_EQ (0.0, patch.getLastTransportState());
}

TEST (rnbomaticTransportTest, BeatTimeEventsAreAlwaysRecorded)
{
    TransportRig rig;
    auto& patch = rig.patch();
    const auto t = rig.core.getCurrentTime();

    // The pair is appended even though the value is not 0.
    patch.receiveBeatTimeEvent (t, 1.0e-9); // equal to 0 in single precision
    EXPECT_EQ ((std::vector<double>{0, 0, 1.0e-9, t}), rig.beatTimes());

    patch.receiveBeatTimeEvent (t + 1.0, 16.0);
    // The transport is stopped, so at t + 2 the beat time stays at the 16 set at t + 1.
    EXPECT_EQ (16.0, patch.getBeatTimeAtTime (t + 2.0));
}

TEST (rnbomaticTransportTest, ATimeSignatureIsRecordedOnlyWhenItChanges)
{
    TransportRig rig;
    auto& patch = rig.patch();
    const auto t = rig.core.getCurrentTime();

    // 4/4 is in force, so the list holds only its starting triple.
    patch.receiveTimeSignatureEvent (t, 4, 4);
    EXPECT_EQ ((std::vector<double>{4, 4, 0}), rig.signatures());

    patch.receiveTimeSignatureEvent (t, 3, 4);
    EXPECT_EQ ((std::vector<double>{4, 4, 0, 3, 4, t}), rig.signatures());

    patch.receiveTimeSignatureEvent (t + 1.0, 3, 4);
    EXPECT_EQ (6u, rig.signatures().size()) << "3/4 is already in force";

    rig.runBlock();
    // As with tempo, a block leaves only the triple in force.
    EXPECT_EQ ((std::vector<double>{3, 4, t}), rig.signatures());
}

TEST (rnbomaticTransportTest, EventsNeverChangeTheAudio)
{
    using Script = std::function<void (rnbomatic&, MillisecondTime)>;
    // Each script sends events before every block. The last one sends times outside the block, a
    // huge tempo and an outlet event.
    const Script scripts[] = {
        [] (rnbomatic& p, MillisecondTime t)
        { p.receiveTempoEvent (t, 90.0 + t * 0.01); },
        [] (rnbomatic& p, MillisecondTime t)
        { p.receiveTransportEvent (t + 3.0, ((int) t / 10) % 2); },
        [] (rnbomatic& p, MillisecondTime t)
        { p.receiveBeatTimeEvent (t, t * 0.002); },
        [] (rnbomatic& p, MillisecondTime t)
        { p.receiveTimeSignatureEvent (t, 3 + ((int) t / 10) % 4, 8); },
        [] (rnbomatic& p, MillisecondTime t)
        {
            p.receiveTempoEvent (t - 50.0, 1.0e6);
            p.receiveTransportEvent (t + 1.0e9, 1);
            p.receiveOutletEvent (0, 1.0, t);
        },
    };

    // 9600 samples make 20 blocks of 480.
    constexpr size_t length = 9600;
    const auto input = makeProgramme (length, 7);
    // Each run builds a fresh rig, so runs cannot affect one another; the script sees the core's
    // time at the start of each block.
    auto runWith = [&] (const Script* script)
    {
        PatchRig rig (48000.0, blockSize);
        auto out = makeOutputs (length);

        for (size_t start = 0; start < length; start += blockSize)
        {
            if (script != nullptr)
                (*script) (rig.patch(), rig.core.getCurrentTime());

            const double* ins[] = {input[0].data() + start, input[1].data() + start};
            double* outs[] = {out[0].data() + start, out[1].data() + start, out[2].data() + start, out[3].data() + start};
            rig.core.process (ins, 2, outs, 4, blockSize);
        }

        return out;
    };

    const auto plain = runWith (nullptr);

    for (const auto& script : scripts)
        EXPECT_EQ (plain, runWith (&script)) << "script " << (&script - scripts);
}
