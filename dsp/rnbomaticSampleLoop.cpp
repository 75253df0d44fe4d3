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

    inline double gainOf (double db) noexcept { return LimiterMath::gain (db); }
    inline double dBOf (double x) noexcept { return LimiterMath::dB (x); }

    /** A local working copy of one delay record; the positions go back at the end
        of the block. */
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

    /** The saturator, clip and dry/wet mix of one channel. */
    struct ChannelStage
    {
        double& lowpass1;
        double& lowpass2;
        double& weight1;
        double& weight2;

        double process (double dry, double gLin, double preGain, double postGain, double k,
                        double a, double target1, double target2, double lim, double dryWet,
                        const double* table) noexcept
        {
            const double x = gLin * dry * preGain;
            lowpass1 = lowpass1 + k * (x - lowpass1);
            const double sh1 = SineShaper::shape (table, lowpass1);
            lowpass2 = lowpass2 + k * (sh1 - lowpass2);
            const double sh2 = SineShaper::shape (table, lowpass2);

            weight1 = weight1 * a + target1;
            weight2 = weight2 * a + target2;
            const double w1 = LimiterMath::clamp (weight1, 0, 1);
            const double w2 = LimiterMath::clamp (weight2, 0, 1);
            const double wet = (w1 * ((1 - w2) * sh1 + w2 * sh2) + (1 - w1) * x) * postGain;

            const double clipped = wet > lim ? lim : std::max (-lim, wet);
            return dry + (clipped - dry) * dryWet;
        }
    };
} // namespace

void rnbomatic::limiterSampleLoop (const SampleValue* in0, const SampleValue* in1,
                                   SampleValue* out0, SampleValue* out1, SampleValue* out2, SampleValue* out3,
                                   Index n) noexcept
{
    if (n == 0)
        return;

    const double* table = cosineTableViews[0].getData();
    for (const auto* record : { &lookaheadDelayL, &lookaheadDelayR, &levelDelay, &alignDelayL, &alignDelayR })
    {
        // Only an uninitialised patch gets here without its buffers; it stays silent.
        if (record->buffer.getData() == nullptr || table == nullptr)
        {
            std::fill (out0, out0 + n, 0.0);
            std::fill (out1, out1 + n, 0.0);
            std::fill (out2, out2 + n, -999.0);
            std::fill (out3, out3 + n, 0.0);
            return;
        }
    }

    ScopedFlushDenormals noDenormals;

    // Per call: what depends only on the controls and the sample rate.
    const double sr = sampleRate;
    const double fastRelease = std::max (1.0, std::abs (0.1 * sr));
    const double slowAttack = std::max (1.0, std::abs (0.025 * sr));
    const double transientDecay = std::max (1.0, std::abs (releaseSamples * 4 / 4.6));
    const double latency = std::trunc (sr * 5 * 0.001);
    const double a = (double) 0.9995f;
    const double b = 1 - a;
    const double mixTarget1 = LimiterMath::clamp (2 * saturationAmount, 0, 1) * b;
    const double mixTarget2 = LimiterMath::clamp (2 * saturationAmount - 1, 0, 1) * b;
    const double release = releaseSamples;

    // Working copies, so that the state stays in registers rather than being
    // reloaded after every store through the output pointers.
    LimiterLoopState s = loopState;
    DelayLine dryLineL = openLine (lookaheadDelayL);
    DelayLine dryLineR = openLine (lookaheadDelayR);
    DelayLine levelLine = openLine (levelDelay);
    DelayLine alignLineL = openLine (alignDelayL);
    DelayLine alignLineR = openLine (alignDelayR);

    ChannelStage left { s.lowpass[0][0], s.lowpass[0][1], s.mixWeight[0][0], s.mixWeight[0][1] };
    ChannelStage right { s.lowpass[1][0], s.lowpass[1][1], s.mixWeight[1][0], s.mixWeight[1][1] };

    for (Index i = 0; i < n; ++i)
    {
        const double headroom = s.headroomDb.step (headroomDb);
        const double ceiling = s.ceilingDb.step (ceilingDb);
        const double pre = s.preGain.step (preGain);
        const double post = s.postGain.step (postGain);
        const double mode = s.modeAmount.step (modeAmount);
        const double lookahead = s.lookaheadSamples.step (lookaheadSamples);
        const double clip = s.clipFraction.step (clipFraction);
        const double direct = s.typeDirectWeight.step (typeDirectWeight);
        const double adaptive = s.typeAdaptiveWeight.step (typeAdaptiveWeight);
        const double transient = s.typeTransientWeight.step (typeTransientWeight);
        const double cutoff = s.cutoffHz.step (cutoffHz);
        const double dryWetMix = s.dryWet.step (dryWet);

        // Non-finite input is silence: one NaN must not stop the limiter for good.
        const double x0 = std::isfinite (in0[i]) ? in0[i] : 0.0;
        const double x1 = std::isfinite (in1[i]) ? in1[i] : 0.0;

        // 1-2: input peak and detector value
        const double p = std::max (std::abs (x1), std::abs (x0));
        const double pDb = dBOf (p);
        out2[i] = pDb;

        double detector = p;
        if (p <= remembered (s.threshold, headroom, gainOf))
        {
            const double exponent = 1 - mode * 0.5;
            if (exponent != 1)
                detector = LimiterMath::guarded (std::pow (p, exponent));
        }

        // 3: the audio's lookahead
        const double d = std::trunc (lookahead);
        dryLineL.write (x0);
        const double dryL = dryLineL.read (d);
        dryLineR.write (x1);
        const double dryR = dryLineR.read (d);

        // 4-6
        const double lim = std::min (1.0, remembered (s.ceilingLinear, ceiling, gainOf));
        const double relMul = (2 * adaptive + 1) * ((s.reduction.value - 1) * adaptive + 1);
        const double v = remembered (s.transientStrength, transient,
                                     [] (double w) { return LimiterMath::guarded (LimiterMath::signedSqrt (w)); });

        // 7-9: transient detector
        const double fast = s.fastEnvelope.process (p, 1, fastRelease);
        const double fastDb = fast == p ? pDb : remembered (s.fastDb, fast, dBOf);
        const double slow = s.slowEnvelope.process (fast, slowAttack, 1);
        const double slowDb = slow == fast ? fastDb : remembered (s.slowDb, slow, dBOf);
        const double onset = s.transient.process (fastDb - slowDb);
        const double env = s.transientEnvelope.process (onset, 1, transientDecay);

        // 10-14: release, hold and level smoothing
        const double r = (1 - 0.99 * env * v) * release * relMul;
        const double rel = std::max (1.0, r);
        const double levelDelayed = levelLine.read (d);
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
        const double omega = sr == 0 ? 0.0 : cutoff * 2 * pi / sr;
        const double k = remembered (s.lowpassCoefficient, omega, [] (double w)
                                     { return LimiterMath::clamp (std::sin (LimiterMath::clamp (w, 0, pi / 2)), 0.00001, 0.99999); });

        const double mixL = left.process (dryL, gLin, pre, post, k, a, mixTarget1, mixTarget2, lim, dryWetMix, table);
        const double mixR = right.process (dryR, gLin, pre, post, k, a, mixTarget1, mixTarget2, lim, dryWetMix, table);

        // 22-24: output alignment; lookahead plus alignment is always the latency
        const double comp = latency - d;
        alignLineR.write (mixR);
        out1[i] = alignLineR.read (comp);
        alignLineL.write (mixL);
        out0[i] = alignLineL.read (comp);
        levelLine.write (G);

        dryLineL.advance();
        dryLineR.advance();
        levelLine.advance();
        alignLineL.advance();
        alignLineR.advance();
    }

    loopState = s;
    closeLine (dryLineL, lookaheadDelayL);
    closeLine (dryLineR, lookaheadDelayR);
    closeLine (levelLine, levelDelay);
    closeLine (alignLineL, alignDelayL);
    closeLine (alignLineR, alignDelayR);
}
} // namespace RNBO
