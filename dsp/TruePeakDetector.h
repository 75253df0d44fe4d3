#pragma once

#include "dsp/TruePeakUpsampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

/** Estimates the true peak of the processed audio: each block is upsampled to
    about 192 kHz with the filters of JUCE's maximum-quality equiripple
    oversampler (TruePeakUpsampler, one per pair of channels) and the largest
    absolute sample value since the last reset is held.

    Thread rules:
    - prepare: message thread, never while process can run. Allocates.
    - process: audio thread. Never allocates or waits; blocks longer than the
      prepared size are measured as well.
    - peak: read by the display from any thread; the display resets it by
      storing -300.
*/
class TruePeakDetector
{
public:
    TruePeakDetector();
    ~TruePeakDetector();

    //==============================================================================
    // Message thread, while the host is not processing

    /** Builds the upsampler for the rate (Hz): 192000 / rate, truncated, gives
        the factor; its log2, truncated and at most 4, the number of 2x stages.
        Below a factor of 2 the samples are measured as they are. Keeps the peak.
    */
    void prepare (double sampleRate, int blockSize, int numChannels);

    //==============================================================================
    // Audio thread

    /** Measures a block; channels beyond the prepared count are ignored. */
    void process (const float* const* channelData, int numChannels, int numSamples) noexcept;
    void process (const juce::AudioBuffer<float>& buffer) noexcept;

    //==============================================================================
    /** Upsampling factor of the current set-up (1 without an upsampler). */
    int getOversamplingFactor() const noexcept;

    /** Largest absolute (upsampled) sample value since the last reset, linear.
        The display stores -300 to reset it; the next block replaces that.
    */
    std::atomic<float> peak { 0.0f };

private:
    void raisePeakTo (float blockPeak) noexcept;

    std::vector<TruePeakUpsampler> upsamplers; // empty below a factor of 2
    int numPreparedChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (TruePeakDetector)
};
