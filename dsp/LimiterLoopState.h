#pragma once

#include "dsp/ChangeTriggeredRamp.h"
#include "dsp/ControlSmoother.h"
#include "dsp/SlideFollower.h"
#include "dsp/TransientLatch.h"

#include <limits>

namespace RNBO
{
/** A pure function of one input remembered with its last argument, so that a
    settled control or a repeated level skips the call. NaN never matches, so the
    first call always computes. */
struct LastResult
{
    double argument = std::numeric_limits<double>::quiet_NaN();
    double result = 0;
};

/** State that the limiter's per-sample loop carries from one sample and one
    block to the next. Everything starts at 0 with the patch.

    Glossary (dB values are levels, the rest linear):
    - the smoothed copies: the loop's own one-pole copies of the controls;
    - fast/slow: the transient detector's peak followers, whose dB gap drives
      the latch; transientEnvelope jumps to 1 at an onset and decays;
    - holdRamp: the held detector peak; levelRamp: the smoothed detector level
      in dB (also written to the level delay line); crossfadeRamp: 0..1 blend
      from the delayed to the current level;
    - attackReferenceDb: the level ramp's value at the previous sample, whose
      linear gain scales the attack length;
    - reduction: linear gain reduction (1 = none), shortens the next release;
    - lowpass/mixWeight: per channel [left, right], per saturator stage. */
struct LimiterLoopState
{
    ControlSmoother headroomDb, ceilingDb, preGain, postGain, modeAmount, lookaheadSamples,
        clipFraction, typeDirectWeight, typeAdaptiveWeight, typeTransientWeight, cutoffHz, dryWet;

    SlideFollower fastEnvelope, slowEnvelope, transientEnvelope, reduction;
    TransientLatch transient;
    ChangeTriggeredRamp holdRamp, levelRamp, crossfadeRamp;
    // gain (-inf dB) is exactly 0, the attack reference's start value.
    double attackReferenceDb = -std::numeric_limits<double>::infinity();

    double lowpass[2][2]{};
    double mixWeight[2][2]{};

    // Remembered results of the per-sample powers, logarithms and the sine.
    LastResult threshold, ceilingLinear, transientStrength, lowpassCoefficient,
        attackReference, gainLinear, reductionLinear, fastDb, slowDb, levelDb;

    /** What a new sample rate or block length resets (dspSetup): the onset record
        and the ramps' change records. Everything else carries over. */
    void reset() noexcept
    {
        transient.onsetRecord = 0;
        holdRamp.resetChangeRecords();
        levelRamp.resetChangeRecords();
        crossfadeRamp.resetChangeRecords();
    }
};
} // namespace RNBO
