#pragma once

#include <vector>

/** Upsamples a pair of channels by 2, 4, 8 or 16 with the cascade of half-band
    FIR stages that juce::dsp::Oversampling builds for the same number of
    stages (equiripple, maximum quality), and gives the largest magnitude of
    the upsampled samples, or the samples themselves.

    It computes what that class's upsampling side computes, in the same order
    per sample, but streams: no upsampled block is kept, only each stage's
    filter history and a short chunk between stages. Per stage only the
    non-zero taps run (the half-band odd taps are zero, and the centre tap's
    phase is the delayed input), and both channels and two output frames share
    one SIMD register.

    Thread rules: prepare allocates (message thread); the process calls never
    allocate or wait (audio thread).
*/
class TruePeakUpsampler
{
public:
    /** juce::dsp::Oversampling's limit. */
    static constexpr int maxStages = 4;

    TruePeakUpsampler();
    ~TruePeakUpsampler();

    //==============================================================================
    /** Designs numStages (1..maxStages) 2x stages, with a silent history. */
    void prepare (int numStages);

    /** 2^stages, or 1 before prepare. */
    int getFactor() const noexcept;

    //==============================================================================
    /** Upsamples numSamples frames and returns the largest absolute upsampled
        value of either channel (0 for none). A NaN never wins the comparison.
        right may be null for a single channel.
    */
    float processPeak (const float* left, const float* right, int numSamples) noexcept;

    /** Upsamples numSamples frames into numSamples * getFactor() values per
        channel. right and outRight may be null.
    */
    void processUpsampled (const float* left, const float* right, int numSamples,
                           float* outLeft, float* outRight) noexcept;

private:
    struct Stage
    {
        int pairs = 0;            // non-zero symmetric tap pairs
        int historyFrames = 0;    // input frames a new output reaches back
        float centreTap = 0.0f;
        std::vector<float> taps;  // the non-zero taps, doubled as the stage doubles its input, each in four lanes
        std::vector<float> frames; // interleaved L/R: history, then this chunk's input
    };

    template <typename Sink>
    void run (const float* left, const float* right, int numSamples, Sink& sink) noexcept;

    template <typename Sink>
    void runStage (int stageIndex, int numFrames, Sink& sink) noexcept;

    std::vector<Stage> stages;
};
