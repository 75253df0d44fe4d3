// The limiter patch as an object: its parameter table, normalisation, the
// setter frame's notifications, presets, preparing and data references.

#include "PatchRig.h"

#include "rnbo/Preset.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace RNBO;

namespace
{
// One expected parameter. The id serves as both the parameter's name and its id; min, max and
// initial are the range and the value right after construction.
struct ParameterRow
{
    const char* id;
    double min, max, initial;
};

// Row i is checked against parameter index i, so the order must follow the patch's indices. The
// same ranges underlie the normalisation numbers below; for example, release runs from 1 to 4000.
const ParameterRow parameterTable[] = {
    {"headroom", -72, 0, 0},
    {"saturation", 0, 1, 0},
    {"lookahead", 0, 5, 3},
    {"ceiling", -72, 0, -0.5},
    {"release", 1, 4000, 100},
    {"mode", 0, 1, 1},
    {"drywet", 0, 1, 1},
    {"type", 0, 3, 2},
    {"color", 0, 1, 0.5},
    {"clip", 0, 100, 0},
};
} // namespace

TEST (rnbomaticTest, DeclaresTenParametersWithTheirRangesAndInitialValues)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();
    EXPECT_EQ (10, patch.getNumParameters());
    EXPECT_EQ (2u, patch.getNumInputChannels());
    EXPECT_EQ (4u, patch.getNumOutputChannels());
    EXPECT_EQ (6, patch.getNumDataRefs());

    for (ParameterIndex i = 0; i < 10; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        EXPECT_STREQ (row.id, patch.getParameterName (i));
        EXPECT_STREQ (row.id, patch.getParameterId (i));
        EXPECT_EQ (row.initial, patch.getParameterValue (i));

        // Both fields are seeded with values the patch must overwrite, so the checks below prove
        // that getParameterInfo filled them in rather than leaving them as they were.
        ParameterInfo info;
        info.saveable = false;
        info.signalIndex = 7;
        patch.getParameterInfo (i, &info);
        EXPECT_EQ (row.min, info.min);
        EXPECT_EQ (row.max, info.max);
        EXPECT_EQ (row.initial, info.initialValue);
        EXPECT_EQ (ParameterTypeNumber, info.type);
        EXPECT_EQ (IOTypeUndefined, info.ioType);
        EXPECT_EQ (1.0, info.exponent);
        EXPECT_EQ (0, info.steps);
        EXPECT_EQ (nullptr, info.enumValues);
        EXPECT_TRUE (info.saveable && info.transmittable && info.initialized && info.visible && !info.debug);
        EXPECT_STREQ ("", info.unit);
        EXPECT_EQ (-1, info.signalIndex);
    }
}

TEST (rnbomaticTest, IndicesBeyondTheTableAnswerAsTheSubpatcherDoes)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();

    // Both sides of the table are probed: the first index past the end, further ones, and a
    // negative one.
    for (const ParameterIndex index : {10, 11, 99, -1})
    {
        SCOPED_TRACE (index);
        EXPECT_STREQ ("bogus", patch.getParameterName (index));
        EXPECT_STREQ ("bogus", patch.getParameterId (index));
        EXPECT_EQ (0.0, patch.getParameterValue (index));

        ParameterInfo info;
        // An unknown index must leave the struct untouched, and the 123 sentinel shows whether
        // anything was written.
        info.min = 123.0;
        patch.getParameterInfo (index, &info);
        EXPECT_EQ (123.0, info.min) << "left untouched";

        // The asymmetry is the patch's own: to-normalised passes the value, from-normalised clamps it.
        EXPECT_EQ (7.5, patch.convertToNormalizedParameterValue (index, 7.5));
        EXPECT_EQ (1.0, patch.convertFromNormalizedParameterValue (index, 7.5));
        EXPECT_EQ (-0.25, patch.convertToNormalizedParameterValue (index, -0.25));
        EXPECT_EQ (0.0, patch.convertFromNormalizedParameterValue (index, -0.25));
        EXPECT_EQ (7.5, patch.constrainParameterValue (index, 7.5));

        // Setting an unknown index must do nothing; the loop below confirms that all ten real
        // parameters kept their initial values.
        patch.setParameterValue (index, 0.5, 0.0);
    }

    for (ParameterIndex i = 0; i < 10; ++i)
        EXPECT_EQ (parameterTable[i].initial, patch.getParameterValue (i)) << "nothing else changed";
}

TEST (rnbomaticTest, NormalisesLinearlyWithinEachRange)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();

    struct Row
    {
        ParameterIndex index;
        double value, normalised;
    };

    // Normalising is (value - min) / (max - min), clamped to 0..1. Ceiling at -36 gives 36 / 72 =
    // 0.5, while -80 and 6 clamp to 0 and 1. Clip at 25 gives 0.25, and type at 1.5 gives 1.5 / 3
    // = 0.5.
    for (const auto& row : {Row{3, -36.0, 0.5}, Row{3, -80.0, 0.0}, Row{3, 6.0, 1.0}, Row{4, 4000.0, 1.0},
                            Row{4, 1.0, 0.0}, Row{9, 25.0, 0.25}, Row{7, 1.5, 0.5}})
        EXPECT_DOUBLE_EQ (row.normalised, patch.convertToNormalizedParameterValue (row.index, row.value)) << row.index << " at " << row.value;

    // The normalised input is clamped to 0..1 first, then scaled. Release at 1.5 clamps to 1 and
    // gives 4000, and at -2 it gives 1. Headroom at 0.5 gives -72 + 0.5 * 72 = -36, and lookahead
    // at 0.25 gives 1.25.
    for (const auto& row : {Row{4, 4000.0, 1.5}, Row{4, 1.0, -2.0}, Row{0, -36.0, 0.5}, Row{2, 1.25, 0.25}})
        EXPECT_DOUBLE_EQ (row.value, patch.convertFromNormalizedParameterValue (row.index, row.normalised)) << row.index << " at " << row.normalised;

    // The runtime's normalised access goes through the same conversions.
    patch.setParameterValueNormalized (4, 0.5, 0.0);
    // 1 + 0.5 * (4000 - 1) = 2000.5.
    EXPECT_DOUBLE_EQ (2000.5, patch.getParameterValue (4));
    EXPECT_DOUBLE_EQ (0.5, patch.getParameterNormalized (4));
}

TEST (rnbomaticTest, SettersClampAndReportEveryCallButTouchThePresetOnlyOnChange)
{
    PatchRig rig (44100.0, 64);
    // Delivering the queued changes lets the handler see the initial values before any counts are
    // taken.
    rig.deliverChanges();
    auto& patch = rig.patch();
    auto& handler = rig.handler;
    // Seven initial values are non-zero (lookahead, ceiling, release, mode, drywet, type and
    // color); headroom, saturation and clip start at 0 and cause no touch.
    const auto touchedAfterInitialValues = handler.touchedCount;
    // Initial values that are not 0 differ from the "last reported" 0 of the defaults.
    EXPECT_EQ (7, touchedAfterInitialValues);

    // Only the three setter calls below should be left in the event list.
    handler.parameterEvents.clear();
    // 5 is above headroom's maximum of 0, so it clamps to 0, which equals the current value, and
    // nothing is touched.
    patch.setParameterValue (0, 5.0, 0.0);
    EXPECT_EQ (0.0, patch.getParameterValue (0));
    // 0 is below release's minimum of 1, so it clamps to 1, which differs from 100 and causes one
    // touch.
    patch.setParameterValue (4, 0.0, 0.0);
    EXPECT_EQ (1.0, patch.getParameterValue (4));
    EXPECT_EQ (touchedAfterInitialValues + 1, handler.touchedCount) << "headroom stayed 0; release changed";

    patch.setParameterValue (4, 1.0, 0.0);
    EXPECT_EQ (touchedAfterInitialValues + 1, handler.touchedCount) << "same value: no touch";

    // Events carry the clamped value, not the one passed in.
    ASSERT_EQ (3u, handler.parameterEvents.size()) << "but every call reports";
    EXPECT_EQ (0, handler.parameterEvents[0].getIndex());
    EXPECT_EQ (0.0, handler.parameterEvents[0].getValue());
    EXPECT_EQ (4, handler.parameterEvents[2].getIndex());
    EXPECT_EQ (1.0, handler.parameterEvents[2].getValue());
}

TEST (rnbomaticTest, APresetRestoresEveryValueAndLeavesMissingOnesAlone)
{
    PatchRig rig (44100.0, 64);
    rig.deliverChanges();
    auto& patch = rig.patch();
    // Every stored value lies inside its range, so each one reads back unchanged.
    const double stored[] = {-6, 0.25, 1.5, -3, 250, 0, 0.75, 2.5, 0.2, 40};

    for (ParameterIndex i = 0; i < 10; ++i)
        patch.setParameterValue (i, stored[i], 0.0);

    Preset preset;
    patch.writePreset (preset);
    // The written preset carries an id text and an "__sps" record whose "prepostgain" entry is
    // empty, next to the per-parameter records.
    ASSERT_NE (nullptr, preset.findText ("__presetid"));
    EXPECT_EQ ("rnbo", *preset.findText ("__presetid"));
    ASSERT_NE (nullptr, preset.findSubRecord ("__sps"));
    ASSERT_NE (nullptr, preset.findSubRecord ("__sps")->findSubRecord ("prepostgain"));
    EXPECT_TRUE (preset.findSubRecord ("__sps")->findSubRecord ("prepostgain")->isEmpty());

    // A fresh rig means the restore starts from the initial values and not from the stored ones.
    PatchRig other (44100.0, 64);
    other.deliverChanges();
    other.patch().readPreset (0.0, preset);

    for (ParameterIndex i = 0; i < 10; ++i)
        EXPECT_EQ (stored[i], other.patch().getParameterValue (i)) << parameterTable[i].id;

    // 40 / 100 = 0.4. The fraction is derived inside the clip setter, so seeing it proves that
    // readPreset goes through the setters.
    EXPECT_DOUBLE_EQ (0.4, other.patch().clipFraction) << "values go through the setters";

    Preset partial (preset);
    // An emptied record has no "value", so clip keeps the 75 set just before the read.
    partial.getSubRecord ("clip") = Preset{};
    partial.getSubRecord ("release").setNumber ("value", 500.0);
    other.patch().setClipValue (75.0);
    other.patch().readPreset (0.0, partial);
    EXPECT_EQ (75.0, other.patch().getParameterValue (9)) << "an empty record leaves clip as it was";
    EXPECT_EQ (500.0, other.patch().getParameterValue (4));

    Preset hostile;
    // Only two records are present; every other parameter keeps its value from the previous read.
    hostile.getSubRecord ("ceiling").setNumber ("value", std::nan (""));
    hostile.getSubRecord ("release").setNumber ("value", 1.0e9);
    other.patch().readPreset (0.0, hostile);
    EXPECT_EQ (-3.0, other.patch().getParameterValue (3)) << "NaN is ignored";
    // 1e9 clamps to release's maximum of 4000, and ceiling keeps the -3 it had.
    EXPECT_EQ (4000.0, other.patch().getParameterValue (4)) << "out of range is clamped";
}

TEST (rnbomaticTest, PreparingAgainChangesOnlyWhatDiffers)
{
    PatchRig rig (48000.0, 256);
    auto& patch = rig.patch();
    auto& line = patch.lookaheadDelayL;
    // The buffer pointer, the tempo pointer and a marker in sample 7 let the calls below detect
    // reallocation and clearing.
    const auto* memory = line.buffer.getData();
    const auto* tempo = patch.getTempoSignal();
    line.buffer.getData()[7] = 0.5;

    rig.core.prepareToProcess (48000.0, 256);
    EXPECT_EQ (0.5, line.buffer.getData()[7]) << "same rate and maximum, no force: nothing happens";

    rig.core.prepareToProcess (48000.0, 256, true);
    EXPECT_EQ (0.0, line.buffer.getData()[7]) << "force clears the delay lines";
    EXPECT_EQ (memory, line.buffer.getData()) << "without reallocating";
    EXPECT_EQ (tempo, patch.getTempoSignal());

    // A smaller maximum block length is passed on, and the subpatcher gets the same rate and block
    // length as its parent.
    rig.core.prepareToProcess (48000.0, 64);
    EXPECT_EQ (64u, patch.getMaximumBlockLength());
    EXPECT_EQ (64u, patch.getCurrentBlockLength());
    EXPECT_EQ (tempo, patch.getTempoSignal()) << "signals never shrink";
    EXPECT_EQ (48000.0, patch.getCurrentSampleRate());
    EXPECT_EQ (48000.0, patch.getSubpatcher()->getCurrentSampleRate());
    EXPECT_EQ (64u, patch.getSubpatcher()->getMaximumBlockLength());
}

TEST (rnbomaticTest, TheSubpatcherFollowsTheParentsTimeAndBlocks)
{
    PatchRig rig (48000.0, 480);
    auto* sub = rig.patch().getSubpatcher();
    ASSERT_NE (nullptr, sub);
    EXPECT_EQ (&rig.patch(), sub->getParentPatch());
    // An offset of 10 equals the parent's parameter count, so the subpatcher's parameters are
    // numbered after the ten.
    EXPECT_EQ (10, sub->getParameterOffset());

    std::vector<double> out (480);
    double* outs[] = {out.data()};
    // No inputs and one output, with two blocks of 480 samples each.
    rig.core.process (nullptr, 0, outs, 1, 480);
    rig.core.process (nullptr, 0, outs, 1, 480);
    EXPECT_EQ (960u, sub->getSampleCount());
    // 480 samples at 48 kHz last 10 ms, so the second block starts at 10 ms.
    EXPECT_EQ (10.0, sub->getCurrentTime()) << "the time at the start of the second block";
}

TEST (rnbomaticTest, DataReferencesAreNamedInternalBuffers)
{
    PatchRig rig (44100.0, 64);
    auto& patch = rig.patch();
    // Names are listed in data-ref index order; index 5 is the one with four views.
    const char* names[] = {"gen_01_delay_34_bufferobj", "gen_01_delay_33_bufferobj", "gen_01_delay_19_bufferobj",
                           "gen_01_delay_13_bufferobj", "gen_01_delay_12_bufferobj", "RNBODefaultSinus"};

    for (DataRefIndex i = 0; i < 6; ++i)
    {
        const auto* ref = patch.getDataRef (i);
        ASSERT_NE (nullptr, ref);
        EXPECT_STREQ (names[i], ref->getName());
        EXPECT_STREQ ("buffer~", ref->getType());
        EXPECT_TRUE (ref->isInternal());
        EXPECT_EQ (i, ref->getIndex());
    }

    // There is no ref past the last index or below 0.
    EXPECT_EQ (nullptr, patch.getDataRef (6));
    EXPECT_EQ (nullptr, patch.getDataRef (-1));
    EXPECT_EQ (4, patch.getDataRef (5)->getViewCount()) << "the four shaper views";
    EXPECT_STREQ ("", patch.lookUpTag (12345));
    EXPECT_EQ (0u, patch.getNumMessages());
}

TEST (rnbomaticTest, SortsTheInitialisationOrderStably)
{
    List keys, values;

    // All keys are equal, so a stable sort must leave the values in the order 0, 1, 2, 3.
    for (const double key : {0.0, 0.0, 0.0, 0.0})
        keys.push (key);

    for (const double value : {0.0, 1.0, 2.0, 3.0})
        values.push (value);

    // The bounds 0 and 3 cover all four entries, so the upper bound is the last index, not one
    // past it.
    rnbomatic::listQuickSort (keys, values, 0, 3);

    for (Index i = 0; i < 4; ++i)
        EXPECT_EQ ((double) i, values[i]) << "equal keys keep their order";

    keys.clear();
    values.clear();

    for (const double key : {3.0, 1.0, 2.0, 0.0, 1.0})
    {
        keys.push (key);
        // Each value is its key times ten, which lets the check below confirm that the pairs stay
        // together. The duplicate key 1 exercises equal keys.
        values.push (key * 10.0);
    }

    rnbomatic::listQuickSort (keys, values, 0, 4);

    for (Index i = 0; i < 5; ++i)
    {
        EXPECT_EQ (values[i], keys[i] * 10.0) << "values move with their keys";
        EXPECT_TRUE (i == 0 || keys[i - 1] <= keys[i]);
    }
}
