#include "dsp/rnbomatic.h"

#include "dsp/DelayLine.h"
#include "dsp/LimiterMath.h"
#include "dsp/ScopedFlushDenormals.h"
#include "dsp/SineShaper.h"

#include <algorithm>
#include <cmath>

namespace RNBO
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** f (x), skipping the call when x equals the last argument (a settled
        control, a held level): the result is the same by construction. */
    template <typename Function>
    inline double remembered (LastResult& last, double x, Function f) noexcept
    {
        if (x != last.argument)
        {
            last.argument = x;
            last.result = f (x);
        }
        return last.result;
    }

    inline double gainOf (double db) noexcept
    {
        return LimiterMath::gain (db);
    }
    inline double dBOf (double x) noexcept
    {
        return LimiterMath::dB (x);
    }
    inline double transientStrengthOf (double w) noexcept
    {
        return LimiterMath::guarded (LimiterMath::signedSqrt (w));
    }

    inline double lowpassCoefficientOf (double omega) noexcept
    {
        return LimiterMath::clamp (std::sin (LimiterMath::clamp (omega, 0, pi / 2)), 0.00001, 0.99999);
    }

    /** A whole, non-negative number of samples as an int for the delay reads;
        anything beyond the int range reads at the line's maximum anyway. */
    inline int wholeSamples (double t) noexcept
    {
        return t < 1073741824.0 ? (t > -1073741824.0 ? (int) t : -1073741824) : 1073741824;
    }

    /** The transient latch's comparisons of fastDb - slowDb against its two levels,
        decided from the ratio of the two envelopes where that is unambiguous, so
        that the two logarithms are needed only within 1e-9 dB of a level or for a
        silent envelope. The decision is the same as from the logarithms. */
    struct GapTest
    {
        double setAbove, setBelow, clearAbove, clearBelow;

        GapTest() noexcept
            : setAbove (std::pow (10.0, (TransientLatch::setDb + 1e-9) * 0.05))
            , setBelow (std::pow (10.0, (TransientLatch::setDb - 1e-9) * 0.05))
            , clearAbove (std::pow (10.0, (TransientLatch::clearDb + 1e-9) * 0.05))
            , clearBelow (std::pow (10.0, (TransientLatch::clearDb - 1e-9) * 0.05))
        {
        }
    };

    const GapTest gapTest;

    /** Everything one call of the loop works with: the controls and per-call values
        read at its start, working copies of the state and delay positions. */
    struct LoopContext
    {
        // controls, read once per call
        double headroomDb, ceilingDb, preGain, postGain, modeAmount, lookaheadSamples, clipFraction,
            typeDirectWeight, typeAdaptiveWeight, typeTransientWeight, cutoffHz, dryWet;
        // per-call values
        double sampleRate, fastRelease, slowAttack, transientDecay, latency, releaseSamples,
            mixTarget1, mixTarget2;
        static constexpr double a = (double) 0.9995f;

        const double* table;
        LimiterLoopState s;
        DelayLine dryLineL, dryLineR, levelLine, alignLineL, alignLineR;

        bool allControlsSettled() const noexcept
        {
            return s.headroomDb.isSettled (headroomDb) && s.ceilingDb.isSettled (ceilingDb) && s.preGain.isSettled (preGain) && s.postGain.isSettled (postGain) && s.modeAmount.isSettled (modeAmount) && s.lookaheadSamples.isSettled (lookaheadSamples) && s.clipFraction.isSettled (clipFraction) && s.typeDirectWeight.isSettled (typeDirectWeight) && s.typeAdaptiveWeight.isSettled (typeAdaptiveWeight) && s.typeTransientWeight.isSettled (typeTransientWeight) && s.cutoffHz.isSettled (cutoffHz) && s.dryWet.isSettled (dryWet);
        }

        /** The saturator, clip and dry/wet mix of one channel. */
        double saturateClipAndMix (int channel, double dry, double gLin, double pre, double post, double k,
                                   double lim, double dryWetMix) noexcept
        {
            double& lowpass1 = s.lowpass[channel][0];
            double& lowpass2 = s.lowpass[channel][1];
            double& weight1 = s.mixWeight[channel][0];
            double& weight2 = s.mixWeight[channel][1];

            const double x = gLin * dry * pre;
            lowpass1 = lowpass1 + k * (x - lowpass1);
            const double sh1 = SineShaper::shape (table, lowpass1);
            lowpass2 = lowpass2 + k * (sh1 - lowpass2);
            const double sh2 = SineShaper::shape (table, lowpass2);

            weight1 = weight1 * a + mixTarget1;
            weight2 = weight2 * a + mixTarget2;
            const double w1 = LimiterMath::clamp (weight1, 0, 1);
            const double w2 = LimiterMath::clamp (weight2, 0, 1);
            const double wet = (w1 * ((1 - w2) * sh1 + w2 * sh2) + (1 - w1) * x) * post;

            const double clipped = wet > lim ? lim : std::max (-lim, wet);
            return dry + (clipped - dry) * dryWetMix;
        }

        /** True when the five lines share one ring size and read position, as they
            do from the patch's set-up on: every sample advances all five, and a
            new set-up resets their positions together. */
        bool linesInStep() const noexcept
        {
            for (const auto* line : {&dryLineR, &levelLine, &alignLineL, &alignLineR})
                if (line->capacity != dryLineL.capacity || line->readPosition != dryLineL.readPosition)
                    return false;

            return true;
        }

        /** The per-sample steps over n samples. With Settled, every smoothed copy is
            known to stay where it is for the whole call (a step would not move it),
            so the copies and what depends only on them are taken once. With InStep
            (only together with Settled) the five delay lines are indexed from one
            position: the same reads and writes with a fifth of the bookkeeping. */
        template <bool Settled, bool InStep = false>
        void run (const double* in0, const double* in1, double* out0, double* out1, double* out2, double* out3, Index n) noexcept
        {
            // Only used when Settled; otherwise recomputed per sample below.
            const double headroomK = s.headroomDb.value;
            const double ceilingK = s.ceilingDb.value;
            const double dK = std::trunc (s.lookaheadSamples.value);
            const double thresholdK = gainOf (headroomK);
            const double limK = std::min (1.0, gainOf (ceilingK));
            const double vK = transientStrengthOf (s.typeTransientWeight.value);
            const double kK = lowpassCoefficientOf (sampleRate == 0 ? 0.0 : s.cutoffHz.value * 2 * pi / sampleRate);

            // With a fixed lookahead every delay is fixed for the call too. The lines
            // written before they are read have a minimum delay of 0 throughout; the
            // level line, read first, has 1 after any advance and at its very first
            // sample after a reset 0.
            const int dWholeK = wholeSamples (dK);
            const int compK = wholeSamples (latency - dK);
            const int dryDelayLK = std::min (std::max (dWholeK, 0), (int) dryLineL.maxDelay);
            const int dryDelayRK = std::min (std::max (dWholeK, 0), (int) dryLineR.maxDelay);
            const int alignDelayLK = std::min (std::max (compK, 0), (int) alignLineL.maxDelay);
            const int alignDelayRK = std::min (std::max (compK, 0), (int) alignLineR.maxDelay);
            const int levelDelayFirst = levelLine.delayFor (dWholeK);
            const int levelDelayK = std::min (std::max (dWholeK, 1), (int) levelLine.maxDelay);

            const int mask = dryLineL.capacity - 1;
            int position = dryLineL.readPosition;
            const auto back = [&position, mask] (int delay) noexcept { return (position + mask + 1 - delay) & mask; };

            for (Index i = 0; i < n; ++i)
            {
                double headroom, ceiling, pre, post, mode, lookahead, clip, direct, adaptive, transient, cutoff, dryWetMix;
                if constexpr (Settled)
                {
                    headroom = headroomK, ceiling = ceilingK, pre = s.preGain.value, post = s.postGain.value;
                    mode = s.modeAmount.value, lookahead = s.lookaheadSamples.value, clip = s.clipFraction.value;
                    direct = s.typeDirectWeight.value, adaptive = s.typeAdaptiveWeight.value;
                    transient = s.typeTransientWeight.value, cutoff = s.cutoffHz.value, dryWetMix = s.dryWet.value;
                }
                else
                {
                    headroom = s.headroomDb.step (headroomDb);
                    ceiling = s.ceilingDb.step (ceilingDb);
                    pre = s.preGain.step (preGain);
                    post = s.postGain.step (postGain);
                    mode = s.modeAmount.step (modeAmount);
                    lookahead = s.lookaheadSamples.step (lookaheadSamples);
                    clip = s.clipFraction.step (clipFraction);
                    direct = s.typeDirectWeight.step (typeDirectWeight);
                    adaptive = s.typeAdaptiveWeight.step (typeAdaptiveWeight);
                    transient = s.typeTransientWeight.step (typeTransientWeight);
                    cutoff = s.cutoffHz.step (cutoffHz);
                    dryWetMix = s.dryWet.step (dryWet);
                }

                // Non-finite input is silence: one NaN must not stop the limiter for good.
                const double x0 = std::isfinite (in0[i]) ? in0[i] : 0.0;
                const double x1 = std::isfinite (in1[i]) ? in1[i] : 0.0;

                // 1-2: input peak and detector value
                const double p = std::max (std::abs (x1), std::abs (x0));
                const double pDb = dBOf (p);
                out2[i] = pDb;

                const double threshold = Settled ? thresholdK : remembered (s.threshold, headroom, gainOf);
                double detector = p;
                if (p <= threshold)
                {
                    const double exponent = 1 - mode * 0.5;
                    if (exponent != 1) // p^1 is p
                        detector = LimiterMath::guarded (std::pow (p, exponent));
                }

                // 3: the audio's lookahead; every delay the loop asks for is whole
                const double d = Settled ? dK : std::trunc (lookahead);
                const int dWhole = Settled ? dWholeK : wholeSamples (d);
                double dryL, dryR;
                if constexpr (InStep)
                {
                    dryLineL.buffer[position] = x0;
                    dryL = dryLineL.buffer[back (dryDelayLK)];
                    dryLineR.buffer[position] = x1;
                    dryR = dryLineR.buffer[back (dryDelayRK)];
                }
                else
                {
                    dryLineL.write (x0);
                    dryL = Settled ? dryLineL.readExactly (dryDelayLK) : dryLineL.readWhole (dWhole);
                    dryLineR.write (x1);
                    dryR = Settled ? dryLineR.readExactly (dryDelayRK) : dryLineR.readWhole (dWhole);
                }

                // 4-6
                const double lim = Settled ? limK : std::min (1.0, remembered (s.ceilingLinear, ceiling, gainOf));
                const double relMul = (2 * adaptive + 1) * ((s.reduction.value - 1) * adaptive + 1);
                const double v = Settled ? vK : remembered (s.transientStrength, transient, transientStrengthOf);

                // 7-9: transient detector
                const double fast = s.fastEnvelope.process (p, 1, fastRelease);
                const double slow = s.slowEnvelope.process (fast, slowAttack, 1);
                bool reachesSet = false, reachesClear = false, decided = false;
                if (fast > 0 && slow > 0)
                {
                    const double ratio = fast / slow;
                    decided = s.transient.latch == 0 ? (ratio >= gapTest.setAbove || ratio <= gapTest.setBelow)
                                                     : (ratio >= gapTest.clearAbove || ratio <= gapTest.clearBelow);
                    reachesSet = ratio >= gapTest.setAbove;
                    reachesClear = ratio <= gapTest.clearBelow;
                }

                if (!decided)
                {
                    const double fastDb = fast == p ? pDb : remembered (s.fastDb, fast, dBOf);
                    const double slowDb = remembered (s.slowDb, slow, dBOf);
                    const double gap = fastDb - slowDb;
                    reachesSet = gap >= TransientLatch::setDb;
                    reachesClear = gap <= TransientLatch::clearDb;
                }
                const double onset = s.transient.process (reachesSet, reachesClear);
                const double env = s.transientEnvelope.process (onset, 1, transientDecay);

                // 10-14: release, hold and level smoothing
                const double r = (1 - 0.99 * env * v) * releaseSamples * relMul;
                const double rel = std::max (1.0, r);
                const double levelDelayed = InStep    ? levelLine.buffer[back (i == 0 ? levelDelayFirst : levelDelayK)]
                                            : Settled ? levelLine.readExactly (i == 0 ? levelDelayFirst : levelDelayK)
                                                      : levelLine.readWhole (dWhole);
                const double held = s.holdRamp.process (detector, 1, rel);
                const double level = held + (detector - held) * direct;
                const double levelDb = level == p ? pDb : remembered (s.levelDb, level, dBOf);

                // With "clip" at 0 the attack is one sample whatever the reference.
                double attack = 1;
                if (clip != 0)
                {
                    const double reference = remembered (s.attackReference, s.attackReferenceDb, gainOf);
                    attack = std::max (1.0, LimiterMath::clamp (reference, 0, 1) * clip * r);
                }

                const double G = s.levelRamp.process (levelDb, attack, rel);
                s.attackReferenceDb = G;

                // 15-17: lookahead crossfade, gain computer, reduction follower
                const double X = G > levelDelayed ? 1.0 : 0.0;
                const double Xs = s.crossfadeRamp.process (X, std::max (1.0, d), 1);
                const double lvl = (1 - Xs) * levelDelayed + Xs * G;
                const double gainDb = ceiling - std::max (headroom, lvl);
                out3[i] = gainDb;
                const double gLin = remembered (s.gainLinear, gainDb, gainOf);
                const double red = LimiterMath::clamp (remembered (s.reductionLinear, gainDb + headroom - ceiling, gainOf), 0, 1);
                s.reduction.process (red, std::max (1.0, std::abs (r / 4.6)), 1);

                // 18-21: saturator, clip and mix
                const double k = Settled ? kK
                                         : remembered (s.lowpassCoefficient, sampleRate == 0 ? 0.0 : cutoff * 2 * pi / sampleRate,
                                                       lowpassCoefficientOf);
                const double mixL = saturateClipAndMix (0, dryL, gLin, pre, post, k, lim, dryWetMix);
                const double mixR = saturateClipAndMix (1, dryR, gLin, pre, post, k, lim, dryWetMix);

                // 22-24: output alignment; lookahead plus alignment is always the latency
                if constexpr (InStep)
                {
                    alignLineR.buffer[position] = mixR;
                    out1[i] = alignLineR.buffer[back (alignDelayRK)];
                    alignLineL.buffer[position] = mixL;
                    out0[i] = alignLineL.buffer[back (alignDelayLK)];
                    levelLine.buffer[position] = G;
                    position = (position + 1) & mask;
                }
                else
                {
                    const int comp = Settled ? compK : wholeSamples (latency - d);
                    alignLineR.write (mixR);
                    out1[i] = Settled ? alignLineR.readExactly (alignDelayRK) : alignLineR.readWhole (comp);
                    alignLineL.write (mixL);
                    out0[i] = Settled ? alignLineL.readExactly (alignDelayLK) : alignLineL.readWhole (comp);
                    levelLine.write (G);

                    dryLineL.advance();
                    dryLineR.advance();
                    levelLine.advance();
                    alignLineL.advance();
                    alignLineR.advance();
                }
            }

            if constexpr (InStep)
            {
                // Where advance() and write() would have left each line after n samples.
                for (auto* line : {&dryLineL, &dryLineR, &levelLine, &alignLineL, &alignLineR})
                {
                    line->writePosition = (position + mask) & mask;
                    line->readPosition = position;
                }
            }
        }
    };

    DelayLine openLine (const rnbomatic::DelayLineRecord& record) noexcept
    {
        DelayLine line;
        line.buffer = record.buffer.getData();
        line.capacity = record.wrap + 1;
        line.maxDelay = record.maxDelay;
        line.readPosition = record.reader;
        line.writePosition = record.writer;
        return line;
    }

    void closeLine (const DelayLine& line, rnbomatic::DelayLineRecord& record) noexcept
    {
        record.reader = line.readPosition;
        record.writer = line.writePosition;
    }
} // namespace

void rnbomatic::limiterSampleLoop (const SampleValue* in0, const SampleValue* in1,
                                   SampleValue* out0, SampleValue* out1, SampleValue* out2, SampleValue* out3,
                                   Index n) noexcept
{
    if (n == 0)
        return;

    const double* table = cosineTableViews[0].getData();
    for (const auto* record : {&lookaheadDelayL, &lookaheadDelayR, &levelDelay, &alignDelayL, &alignDelayR})
    {
        // Only an uninitialised patch gets here without its buffers; it stays silent.
        if (record->buffer.getData() == nullptr || record->wrap <= 0 || table == nullptr)
        {
            std::fill (out0, out0 + n, 0.0);
            std::fill (out1, out1 + n, 0.0);
            std::fill (out2, out2 + n, -999.0);
            std::fill (out3, out3 + n, 0.0);
            return;
        }
    }

    ScopedFlushDenormals noDenormals;

    const double a = LoopContext::a;
    const double b = 1 - a;
    const double sr = sampleRate;

    // Working copies, so that the state stays in registers rather than being
    // reloaded after every store through the output pointers.
    LoopContext loop{headroomDb, ceilingDb, preGain, postGain, modeAmount, lookaheadSamples, clipFraction,
                     typeDirectWeight, typeAdaptiveWeight, typeTransientWeight, cutoffHz, dryWet,
                     sr,
                     std::max (1.0, std::abs (0.1 * sr)),
                     std::max (1.0, std::abs (0.025 * sr)),
                     std::max (1.0, std::abs (releaseSamples * 4 / 4.6)),
                     std::trunc (sr * 5 * 0.001),
                     releaseSamples,
                     LimiterMath::clamp (2 * saturationAmount, 0, 1) * b,
                     LimiterMath::clamp (2 * saturationAmount - 1, 0, 1) * b,
                     table,
                     loopState,
                     openLine (lookaheadDelayL), openLine (lookaheadDelayR), openLine (levelDelay),
                     openLine (alignDelayL), openLine (alignDelayR)};

    if (loop.allControlsSettled() && loop.linesInStep())
        loop.run<true, true> (in0, in1, out0, out1, out2, out3, n);
    else if (loop.allControlsSettled())
        loop.run<true> (in0, in1, out0, out1, out2, out3, n);
    else
        loop.run<false> (in0, in1, out0, out1, out2, out3, n);

    loopState = loop.s;
    closeLine (loop.dryLineL, lookaheadDelayL);
    closeLine (loop.dryLineR, lookaheadDelayR);
    closeLine (loop.levelLine, levelDelay);
    closeLine (loop.alignLineL, alignDelayL);
    closeLine (loop.alignLineR, alignDelayR);
}
} // namespace RNBO
