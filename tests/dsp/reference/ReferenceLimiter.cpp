/*
 * Runs a stereo lookahead limiter one sample at a time in plain double arithmetic. Parameter
 * values are clamped to their ranges and turned by updateControls into controls (c fields). Each
 * sample, process moves one-pole smoothed copies (s fields) toward those controls. The stereo peak
 * feeds a transient detector and three ramps that produce a level in dB; a gain computer turns
 * that level into a gain, applied to the lookahead-delayed audio before two filtered sine-shaper
 * stages, a ceiling clip and a dry/wet mix. Five circular delay lines follow one write, read and
 * advance order per sample, and prepare resizes them without recomputing controls.
 */
#include "ReferenceLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace reference
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    struct Range
    {
        double min, max, initial;
    };

    // Indexed by the Parameter enum, so the rows must stay in enum order; setParameter clamps to
    // min and max, and the constructor loads initial.
    constexpr Range ranges[ReferenceLimiter::numParameters] = {
        {-72, 0, 0},    // headroom
        {0, 1, 0},      // saturation
        {0, 5, 3},      // lookahead
        {-72, 0, -0.5}, // ceiling
        {1, 4000, 100}, // release
        {0, 1, 1},      // mode
        {0, 1, 1},      // drywet
        {0, 3, 2},      // type
        {0, 1, 0.5},    // color
        {0, 100, 0},    // clip
    };

    // NaN fails both comparisons and comes back unchanged.
    double clampTo (double x, double lo, double hi)
    {
        if (x > hi)
            return hi;
        if (x < lo)
            return lo;
        return x;
    }

    double nonFiniteToZero (double x)
    {
        if (std::isnan (x) || std::isinf (x))
            return 0;
        return x;
    }

    // Silence and negative input map to a -999 dB floor instead of -inf, so a zero peak sends -999
    // to out2 and dB maxima and differences stay finite.
    double toDb (double x)
    {
        if (x <= 0)
            return -999;
        return 20 * std::log10 (x);
    }

    double fromDb (double db)
    {
        return std::pow (10.0, db * 0.05);
    }

    // Closes 0.1% of the gap per call, so a step needs about 6900 calls to get 99.9% of the way.
    // The smoothed copies start at 0, so after construction sPre, sPost and sDryWet rise from 0
    // over that span.
    double smooth (double y, double target)
    {
        return (y - target) * 0.999 + target;
    }
} // namespace

// sr is set in the initializer because updateControls scales lookahead and release by it inside
// the loop below.
ReferenceLimiter::ReferenceLimiter (double sampleRate)
    : sr (sampleRate)
{
    // One full cosine cycle in 16384 steps; shape indexes it with the top 14 bits of a 32-bit
    // phase and masks with 16383, so the size must stay at that power of two.
    cosTable.resize (16384);
    for (size_t j = 0; j < cosTable.size(); ++j)
        cosTable[j] = std::cos ((double) j * pi * 2 / (double) cosTable.size());

    for (Line* line : {&line12, &line13, &line19, &line33, &line34})
        sizeLine (*line, sr);

    for (int i = 0; i < numParameters; ++i)
    {
        params[(size_t) i] = ranges[i].initial;
        updateControls (i);
    }
}

// Out-of-range indices and NaN or Inf values are dropped silently. Other values are clamped, so
// release 0 becomes 1 ms, which is 44.1 samples at 44100 Hz.
void ReferenceLimiter::setParameter (int index, double value)
{
    if (index < 0 || index >= numParameters || !std::isfinite (value))
        return;

    params[(size_t) index] = clampTo (value, ranges[index].min, ranges[index].max);
    updateControls (index);
}

// Recomputes only the controls of one parameter, using sr as it is now. prepare does not call it,
// so lookahead and release keep the old rate until their parameter is set again.
void ReferenceLimiter::updateControls (int index)
{
    const double v = params[(size_t) index];

    switch (index)
    {
        case headroom:
            cHeadroom = clampTo (v, -72, 0);
            break;
        case saturation:
            cSaturation = clampTo (v, 0, 1);
            break;
        case lookahead:
            // Milliseconds to samples, with the fraction kept: 3 ms gives 144 at 48000 Hz and
            // 132.3 at 44100 Hz.
            cLookahead = std::max (0.0, v * sr * 0.001);
            break;
        case ceiling:
        {
            // Post-gain is the ceiling as a linear factor and pre-gain is its reciprocal, so they
            // cancel: -0.5 dB gives 0.94406 and 1.05925.
            cPost = clampTo (std::pow (10.0, v * 0.05), 0, 1);
            const double negated = v * -1;
            cPre = clampTo (std::pow (10.0, negated * 0.05), 0, 10000);
            cCeiling = clampTo (v, -120, 0);
            break;
        }
        case release:
            // 100 ms at 48000 Hz gives 4800 samples; 4000 ms at 384000 Hz would be 1,536,000 and
            // is capped at 1,000,000.
            cRelease = clampTo (v * sr * 0.001, 0, 1000000);
            break;
        case mode:
            // Inverted: mode 0 gives 1, which makes the detector take the square root of quiet
            // peaks.
            cMode = clampTo (1 - v, 0, 1);
            break;
        case drywet:
            cDryWet = clampTo (v, 0, 1);
            break;
        case type:
            // The 0..3 value splits into three weights: direct falls from 1 to 0 across 0..1,
            // adaptive rises across 1..2 and transient rises across 2..3. At 0.5, direct is
            // 0.5^0.25 ≈ 0.841; at 1.5, adaptive is 0.5^0.1 ≈ 0.933.
            cDirect = clampTo (nonFiniteToZero (std::pow (1 - clampTo (v, 0, 1), 0.25)), 0, 1);
            cAdaptive = clampTo (nonFiniteToZero (std::pow (clampTo (v - 1, 0, 1), 0.1)), 0, 1);
            cTransient = clampTo (clampTo (v - 2, 0, 1), 0, 1);
            break;
        case color:
        {
            // Squared colour is mapped onto 100..22050 Hz: 0.5 gives 0.25 × 21950 + 100 = 5587.5.
            const double x = v * v;
            const double y = (x - 0) / (1 - 0);
            cCutoff = clampTo (y * (22050 - 100) + 100, 50, 22100);
            break;
        }
        case clip:
            cClip = clampTo (v * 0.01, 0, 1);
            break;
        default:
            break;
    }
}

// Only the lines and the ramps' last inputs are reset. Envelopes, filters, smoothed values,
// reduction and each ramp's value, increment and counter carry over, and the controls keep the
// previous rate.
void ReferenceLimiter::prepare (double sampleRate)
{
    sr = sampleRate;

    for (Line* line : {&line12, &line13, &line19, &line33, &line34})
        sizeLine (*line, sr);

    onsetRecord = 0;
    for (Ramp* ramp : {&holdRamp, &levelRamp, &fadeRamp})
        ramp->lastX = ramp->lastUp = ramp->lastDown = 0;
}

// Capacity is the smallest power of two holding 10 ms: 44100 Hz gives maxDelay 441 in 512 slots,
// 300 Hz gives 3 in 4, and rates below 300 Hz fall back to 2 in 2. assign zeroes every slot;
// positions survive only when both lie below the new maxDelay.
void ReferenceLimiter::sizeLine (Line& line, double sampleRate)
{
    const double maxDelay = std::max (2.0, std::floor (sampleRate / 100));
    size_t capacity = 1;
    while ((double) capacity < maxDelay)
        capacity *= 2;

    line.maxDelay = maxDelay;
    line.buffer.assign (capacity, 0.0);

    if (line.readPos >= maxDelay || line.writePos >= maxDelay)
        line.readPos = line.writePos = 0;
}

// Writes at the read position, so a read with delay 0 later in the same sample returns x; writePos
// then equals readPos until lineAdvance moves readPos on.
void ReferenceLimiter::lineWrite (Line& line, double x)
{
    line.writePos = line.readPos;
    line.buffer[(size_t) line.writePos] = x;
}

// The delay is capped at maxDelay and floored at 0, or at 1 when writePos differs from readPos,
// which after lineAdvance means this sample has not been written yet. Because maxDelay never
// exceeds the size, position stays non-negative for the modulo. Example: readPos 0, size 512 and
// delay 1.5 give position 510.5, halfway between slots 510 and 511.
double ReferenceLimiter::lineRead (const Line& line, double t)
{
    double delay;
    if (t > line.maxDelay)
        delay = line.maxDelay;
    else
        delay = std::max (t, line.writePos != line.readPos ? 1.0 : 0.0);

    const auto size = (std::int64_t) line.buffer.size();
    const double position = (double) line.readPos + (double) size - delay;
    const double whole = std::floor (position);
    const auto i = (std::int64_t) whole;
    const double a = line.buffer[(size_t) (i % size)];
    const double b = line.buffer[(size_t) ((i + 1) % size)];
    return a + (b - a) * (position - whole);
}

// Wraps at the buffer capacity rather than at maxDelay.
void ReferenceLimiter::lineAdvance (Line& line)
{
    line.readPos += 1;
    if (line.readPos == (int) line.buffer.size())
        line.readPos = 0;
}

// Linear ramp toward x over up samples when rising or down samples when falling. Example: value 0,
// x 10 and up 4 give 2.5 on the change, then 5, 7.5 and 10 on unchanged calls, after which the
// value sits at x. A length of 0 gives no step on the change and a jump to x on the next call.
double ReferenceLimiter::runRamp (Ramp& ramp, double x, double up, double down)
{
    bool change = false;

    if (x != ramp.lastX)
        change = true;
    ramp.lastX = x;

    // lastUp is compared and stored only when x held still, and lastDown only when up also held,
    // so a length change arriving together with an x change is detected on a later call.
    if (!change)
    {
        if (up != ramp.lastUp)
            change = true;
        ramp.lastUp = up;

        if (!change)
        {
            if (down != ramp.lastDown)
                change = true;
            ramp.lastDown = down;
        }
    }

    if (change)
    {
        const double delta = x - ramp.value;
        // A delta of exactly zero takes the falling branch and the down length.
        if (delta > 0)
        {
            ramp.increment = (up == 0) ? 0 : delta / up;
            ramp.direction = 1;
        }
        else
        {
            ramp.increment = (down == 0) ? 0 : delta / down;
            ramp.direction = -1;
        }
        ramp.value = ramp.value + ramp.increment;
        ramp.counter = 1;
    }
    else
    {
        const double length = ramp.direction > 0 ? up : down;
        if (ramp.counter < length)
        {
            ramp.value = ramp.value + ramp.increment;
            ramp.counter = ramp.counter + 1;
        }
        else
        {
            ramp.value = x;
        }
    }

    return ramp.value;
}

// Closes 1/up of the gap when rising and 1/down when falling, so a length of 1 jumps straight to
// x; callers pass lengths of at least 1.
double ReferenceLimiter::slide (double y, double x, double up, double down)
{
    if (x > y)
        return y + (x - y) / up;
    return y + (x - y) / down;
}

// Reads the table at v/4 + 3/4 of a turn, which is sin(πv/2): 0 gives 0, 1 gives 1 and -1 gives
// -1, with linear interpolation between entries. NaN and Inf read as 0.
double ReferenceLimiter::shape (double v) const
{
    if (!std::isfinite (v))
        v = 0;

    // Within +-2^31 of phase this is the 64-bit truncation itself; beyond it the
    // phase is reduced by whole turns first, which leaves the low 32 bits alone.
    double phase = v * 0.25 + 0.75;
    if (std::fabs (phase) >= 2147483648.0)
        phase = std::fmod (phase, 1.0);

    // Truncating a negative phase toward zero still leaves the low 32 bits of the equivalent
    // positive turn: -0.25 gives the same low bits as 0.75. The top 14 bits pick the entry and the
    // low 18 bits the position toward the next one.
    const auto wide = (std::int64_t) std::trunc (phase * 4294967296.0);
    const auto low = (std::uint32_t) ((std::uint64_t) wide & 0xffffffffu);
    const std::uint32_t index = low >> 18;
    const double fraction = (double) (low & 262143u) * 3.81471181759574e-6;
    const double here = cosTable[index];
    // The mask wraps entry 16383 around to entry 0.
    const double next = cosTable[(index + 1) & 16383u];
    return here + (next - here) * fraction;
}

void ReferenceLimiter::process (const double* in0, const double* in1,
                                double* out0, double* out1, double* out2, double* out3, int n)
{
    // Per-block constants: the fast envelope releases over 0.1 s, the slow envelope attacks over
    // 25 ms, the transient envelope decays over the release divided by 1.15, and latency is the
    // full 5 ms lookahead in whole samples (240 at 48000 Hz).
    const double fastRelease = std::max (1.0, std::fabs (0.1 * sr));
    const double slowAttack = std::max (1.0, std::fabs (0.025 * sr));
    const double transientDecay = std::max (1.0, std::fabs (cRelease * 4 / 4.6));
    const double latency = std::trunc (sr * 5 * 0.001);
    const double a = (double) 0.9995f;
    const double b = 1 - a;
    // m1 and m2 settle at target/b, so the first stage fades in as saturation goes from 0 to 0.5
    // and the second as it goes from 0.5 to 1; saturation 0.25 leads to w1 of 0.5 and w2 of 0.
    const double target1 = clampTo (2 * cSaturation, 0, 1) * b;
    const double target2 = clampTo (2 * cSaturation - 1, 0, 1) * b;

    for (int s = 0; s < n; ++s)
    {
        sHeadroom = smooth (sHeadroom, cHeadroom);
        sCeiling = smooth (sCeiling, cCeiling);
        sPre = smooth (sPre, cPre);
        sPost = smooth (sPost, cPost);
        sMode = smooth (sMode, cMode);
        sLookahead = smooth (sLookahead, cLookahead);
        sClip = smooth (sClip, cClip);
        sDirect = smooth (sDirect, cDirect);
        sAdaptive = smooth (sAdaptive, cAdaptive);
        sTransient = smooth (sTransient, cTransient);
        sCutoff = smooth (sCutoff, cCutoff);
        sDryWet = smooth (sDryWet, cDryWet);

        const double x0 = nonFiniteToZero (in0[s]);
        const double x1 = nonFiniteToZero (in1[s]);

        // 1-2: peak and detector value
        const double p = std::max (std::fabs (x1), std::fabs (x0));
        out2[s] = toDb (p);
        double B = p;
        // Below the headroom threshold the peak is raised to 1 - sMode/2: with sMode 1, a peak of
        // 0.25 becomes 0.5.
        if (p <= fromDb (sHeadroom))
            B = nonFiniteToZero (std::pow (p, 1 - sMode * 0.5));

        // 3: lookahead delay of the audio
        const double d = std::trunc (sLookahead);
        lineWrite (line12, x0);
        const double dryL = lineRead (line12, d);
        lineWrite (line13, x1);
        const double dryR = lineRead (line13, d);

        // 4-6
        const double lim = std::min (1.0, fromDb (sCeiling));
        // With sAdaptive 1 and reduction 0.5 the multiplier is 3 × 0.5 = 1.5; with sAdaptive 0 it
        // is 1.
        const double relMul = (2 * sAdaptive + 1) * ((reduction - 1) * sAdaptive + 1);
        double v = sTransient > 0 ? std::sqrt (sTransient) : -std::sqrt (-sTransient);
        v = nonFiniteToZero (v);

        // 7-9: transient detector
        fastEnv = slide (fastEnv, p, 1, fastRelease);
        const double fastDb = toDb (fastEnv);
        slowEnv = slide (slowEnv, fastEnv, slowAttack, 1);
        const double slowDb = toDb (slowEnv);
        const double diff = fastDb - slowDb;
        // Hysteresis: the latch sets when the fast envelope leads the slow one by 5 dB and clears
        // once the lead falls to 0.5 dB. onset is 1 only on the sample where the latch rises.
        if (latch == 0 && diff >= 5)
            latch = 1;
        else if (latch == 1 && diff <= 0.5)
            latch = 0;
        const double onset = (latch - onsetRecord > 0) ? 1 : 0;
        onsetRecord = latch;
        transientEnv = slide (transientEnv, onset, 1, transientDecay);

        // 10-14: release, hold and level smoothing
        const double r = (1 - 0.99 * transientEnv * v) * cRelease * relMul;
        const double rel = std::max (1.0, r);
        // Read before line19 is written this sample, so even at d 0 this returns the previous
        // sample's G.
        const double levelDelayed = lineRead (line19, d);
        const double held = runRamp (holdRamp, B, 1, rel);
        const double level = held + (B - held) * sDirect;
        const double levelDb = toDb (level);
        // attackRef is the previous G as a linear level clamped to 0..1; with clip 0 the attack is
        // a single sample.
        const double attack = std::max (1.0, clampTo (attackRef, 0, 1) * sClip * r);
        const double G = runRamp (levelRamp, levelDb, attack, rel);
        attackRef = fromDb (G);

        // 15-17: lookahead crossfade, gain computer, reduction follower
        const double X = G > levelDelayed ? 1 : 0;
        // While the current level exceeds the delayed one, the crossfade rises toward G over d
        // samples; it drops back to the delayed level in one sample.
        const double Xs = runRamp (fadeRamp, X, std::max (1.0, d), 1);
        const double lvl = (1 - Xs) * levelDelayed + Xs * G;
        // The ceiling minus the higher of headroom and level: ceiling -0.5, headroom 0 and level
        // +3 dB give -3.5 dB, while levels under headroom leave only the ceiling.
        const double gainDb = sCeiling - std::max (sHeadroom, lvl);
        out3[s] = gainDb;
        const double gLin = fromDb (gainDb);
        // This equals fromDb(sHeadroom - max(sHeadroom, lvl)), so it is 1 with no reduction and
        // 0.708 at 3 dB over. reduction drops to it at once and recovers over r/4.6 samples.
        const double red = clampTo (fromDb (gainDb + sHeadroom - sCeiling), 0, 1);
        reduction = slide (reduction, red, std::max (1.0, std::fabs (r / 4.6)), 1);

        // 18-21: saturator, clip and mix per channel
        double omega = sr == 0 ? 0 : sCutoff * 2 * pi / sr;
        omega = clampTo (omega, 0, pi / 2);
        const double k = clampTo (std::sin (omega), 0.00001, 0.99999);

        // Two cascaded lowpass-then-sine stages run on the pre-gained signal. The wet blend of raw
        // and shaped signal is scaled by post-gain, clipped to ±lim and mixed with the delayed dry
        // input.
        auto channel = [&] (double dry, double& lp1, double& lp2, double& m1, double& m2)
        {
            const double x = gLin * dry * sPre;
            lp1 = lp1 + k * (x - lp1);
            const double sh1 = shape (lp1);
            lp2 = lp2 + k * (sh1 - lp2);
            const double sh2 = shape (lp2);
            m1 = m1 * a + target1;
            m2 = m2 * a + target2;
            const double w1 = clampTo (m1, 0, 1);
            const double w2 = clampTo (m2, 0, 1);
            const double wet = (w1 * ((1 - w2) * sh1 + w2 * sh2) + (1 - w1) * x) * sPost;
            const double clipped = wet > lim ? lim : std::max (-lim, wet);
            return dry + (clipped - dry) * sDryWet;
        };

        const double mixL = channel (dryL, lpL1, lpL2, mixL1, mixL2);
        const double mixR = channel (dryR, lpR1, lpR2, mixR1, mixR2);

        // 22-24: output alignment
        const double comp = latency - d;
        lineWrite (line33, mixR);
        out1[s] = lineRead (line33, comp);
        lineWrite (line34, mixL);
        out0[s] = lineRead (line34, comp);
        lineWrite (line19, G);

        // All five lines advance last, so the writes and reads of one sample share the same slot.
        for (Line* line : {&line12, &line13, &line19, &line33, &line34})
            lineAdvance (*line);
    }
}
} // namespace reference
