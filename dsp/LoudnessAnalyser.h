#pragma once

#include "dsp/BiquadFilter.h"
#include "dsp/LoudnessWindow.h"

#include <atomic>
#include <cstdint>
#include <vector>

/** Loudness of the processed audio after ITU-R BS.1770 / EBU R128, in LUFS.

    K-weighting (derived for the prepared sample rate), mean squares over a
    sliding 3 s window (short-term) and 0.4 s span (momentary), channel weights,
    the -0.691 offset, an absolute gate of -70 and relative gates. Every hop of
    0.1 s the audio thread measures and publishes the short-term, momentary and
    integrated loudness and the loudness range (EBU Tech 3342), each as an
    atomic float that the display reads from the message thread.

    The integrated loudness and the loudness range cover everything since the
    last reset, however long, in fixed memory: gated 0.4 s blocks go into an
    energy histogram of 0.01 LU bins, filled-window short-term values into a
    histogram of 0.1 LU keys.

    Thread rules:
    - prepare: message thread, while process cannot run. Allocates.
    - process: audio thread. Never allocates, locks or waits, for any block length.
      It expects denormals to be flushed by the caller (the processor's block runs
      under juce::ScopedNoDenormals); the result does not depend on it.
    - reset and the getters: any thread. A reset is a request that process carries
      out before it analyses its next block. Each published figure carries the
      reset generation it was measured in, and the getters show the floor for
      any figure of an earlier generation: a block that was already running when
      the reset came can never show its figures over it.
*/
class LoudnessAnalyser
{
public:
    /** Loudness for zero energy and lower bound of every figure, in LUFS. */
    static constexpr float floorLoudness = -300.0f;
    /** Gating blocks and short-term values must lie strictly above this, in LUFS. */
    static constexpr float absoluteGate = -70.0f;

    /** Coefficients of one section, a0 divided out. */
    struct Coefficients
    {
        double b0, b1, b2, a1, a2;
    };

    /** The two K-weighting stages of ITU-R BS.1770. */
    struct KWeighting
    {
        Coefficients shelf, highPass;
    };

    /** The analyser's state for one channel. */
    struct ChannelState
    {
        LoudnessWindow squares; // K-weighted squares of the last 3 s
        BiquadFilter shelf, highPass;
        double weight = 1.0;

        // Running sums of the whole window and of its newest 0.4 s span. They
        // drift by rounding, so each is replaced, once per window or span length,
        // by the plain sum of the values written since the previous replacement.
        double windowSum = 0.0, spanSum = 0.0;
        double freshWindowSum = 0.0, freshSpanSum = 0.0;
    };

    LoudnessAnalyser();

    //==============================================================================
    // Message thread, while the host is not processing

    /** Sizes everything for the sample rate (Hz), block size and channel count
        (channels 3 and 4 count 1.41 times) and restarts the measurement.
        blockSize is only a hint: process accepts any block length.
    */
    void prepare (double sampleRate, int blockSize, int numChannels);

    //==============================================================================
    // Audio thread

    /** Analyses numSamples samples of the first prepared-channel-count channels.
        Channels beyond the prepared count are ignored; missing ones count as silence.
    */
    void process (const float* const* channelData, int numChannels, int numSamples) noexcept;

    //==============================================================================
    // Any thread

    /** Asks for a restart of all figures. It takes effect on the audio thread
        before the next block; the published figures show the restart at once.
    */
    void reset() noexcept;

    /** Loudness of the last 3 s (silence before the reset counts as 0), LUFS. */
    float getShortTermLoudness() const noexcept { return current (shortTermLoudness, floorLoudness); }
    /** Loudness of the last 0.4 s, LUFS. */
    float getMomentaryLoudness() const noexcept { return current (momentaryLoudness, floorLoudness); }
    /** Gated loudness of the whole programme since the reset, LUFS. */
    float getIntegratedLoudness() const noexcept { return current (integratedLoudness, floorLoudness); }
    /** Loudness range since the reset, LU; 0 until it can be computed. */
    float getLoudnessRange() const noexcept { return current (loudnessRange, 0.0f); }

    //==============================================================================
    // Set-up, fixed by prepare

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return (int) channels.size(); }
    /** Samples in the short-term window, (int) (sampleRate * 3). */
    int getWindowLength() const noexcept { return windowLength; }
    /** Samples in the momentary span, (int) (sampleRate * 0.4). */
    int getSpanLength() const noexcept { return spanLength; }
    /** Samples between two measurements, (int) (sampleRate * 0.1). */
    int getHopLength() const noexcept { return hopLength; }

    /** The K-weighting stages for a sample rate, through the bilinear transform of
        the standard's analogue prototypes; at 48 kHz the published coefficients.
    */
    static KWeighting kWeightingFor (double sampleRate) noexcept;

    /** max (floorLoudness, 10 log10 (energy) - 0.691); floorLoudness for energy <= 0. */
    static float loudnessOf (double energy) noexcept;

    /** The loudness-range histogram key of a short-term value: value * 10 to the
        nearest integer, halves away from zero.
    */
    static int rangeKeyOf (float loudness) noexcept;

private:
    /** Binary indexed tree: prefix sums and searches in O(log n), no allocation
        after setSize.
    */
    template <typename T>
    class PrefixSums
    {
    public:
        void setSize (int numEntries);
        void clear() noexcept;
        void add (int index, T amount) noexcept;
        /** Sum of the first count entries. */
        T sumOfFirst (int count) const noexcept;
        /** Smallest index whose running sum (through it) reaches target; entries must be >= 0. */
        int firstIndexReaching (T target) const noexcept;

    private:
        std::vector<T> tree;
        int size = 0, topStep = 0;
    };

    void resetMeasurement() noexcept;
    void analyseSegment (ChannelState& channel, const float* input, int numSamples) noexcept;
    void measureHop() noexcept;
    void updateGating() noexcept;
    void addGatingBlock (double energy) noexcept;
    float computeIntegratedLoudness() const noexcept;
    void publish() noexcept;

    double sampleRate = 44100.0;
    int windowLength = 1, spanLength = 1, hopLength = 1;
    std::vector<ChannelState> channels;

    // Positions within the current hop and the current re-summing periods, and
    // the samples analysed since the reset (counted up to the window length).
    int hopPosition = 0, windowResumPosition = 0, spanResumPosition = 0;
    int samplesSinceReset = 0;

    double momentaryEnergy = 0.0, shortTermEnergy = 0.0;

    // Integrated loudness: count and energy of the gated blocks per 0.01 LU bin.
    PrefixSums<int64_t> blockCounts;
    PrefixSums<double> blockEnergies;
    int64_t totalBlocks = 0;
    double totalBlockEnergy = 0.0;

    // Loudness range: short-term values of a filled window above the absolute gate.
    PrefixSums<int64_t> rangeCounts;
    int64_t rangeValueCount = 0;
    double rangeEnergySum = 0.0;
    float rangeGate = absoluteGate;
    int largestRangeKey = 0;
    float currentRange = 0.0f;

    /** A published figure: the reset generation it was measured in (high 32
        bits) and the value's bits (low 32), stored and read as one. */
    using Figure = std::atomic<uint64_t>;

    static uint64_t figureOf (uint32_t generation, float value) noexcept;
    /** The figure's value, or whenEmpty if a reset has come since it was measured. */
    float current (const Figure& figure, float whenEmpty) const noexcept;

    // Counts the resets asked for; the audio thread restarts the measurement
    // when it sees a new count, and measures in that generation until the next.
    std::atomic<uint32_t> resetGeneration { 0 };
    uint32_t measuredGeneration = 0;

    Figure shortTermLoudness { figureOf (0, floorLoudness) };
    Figure momentaryLoudness { figureOf (0, floorLoudness) };
    Figure integratedLoudness { figureOf (0, floorLoudness) };
    Figure loudnessRange { figureOf (0, 0.0f) };
};
