#include "dsp/TruePeakUpsampler.h"

// GCC otherwise carries the overlapping input loads of the tap loop from one
// tap to the next in registers, runs out of them and spills to the stack.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC optimize ("no-predictive-commoning")
#endif

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>

namespace
{
    // Input frames per pass through the cascade: the chunk between two stages
    // stays in the first-level cache (at 16x the last stage reads 1024 frames).
    constexpr int chunkFrames = 64;

    //==============================================================================
    // Four float lanes: left and right of two consecutive frames.
#if defined(__SSE2__)
    using Lanes = __m128;

    inline Lanes load (const float* p) noexcept { return _mm_loadu_ps (p); }
    inline void store (float* p, Lanes v) noexcept { _mm_storeu_ps (p, v); }
    inline Lanes splat (float x) noexcept { return _mm_set1_ps (x); }
    inline Lanes zero() noexcept { return _mm_setzero_ps(); }
    inline Lanes add (Lanes a, Lanes b) noexcept { return _mm_add_ps (a, b); }
    inline Lanes mul (Lanes a, Lanes b) noexcept { return _mm_mul_ps (a, b); }
    inline Lanes magnitude (Lanes a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
    // a where a > b, else b: a NaN in a never wins.
    inline Lanes larger (Lanes a, Lanes b) noexcept { return _mm_max_ps (a, b); }
    inline Lanes firstFrameOnly (Lanes a) noexcept { return _mm_movelh_ps (a, _mm_setzero_ps()); }
    // (even frame t, odd frame t) and (even frame t + 1, odd frame t + 1).
    inline Lanes firstFrames (Lanes even, Lanes odd) noexcept { return _mm_movelh_ps (even, odd); }
    inline Lanes secondFrames (Lanes even, Lanes odd) noexcept { return _mm_movehl_ps (odd, even); }
    inline float largestLane (Lanes a) noexcept
    {
        const auto halves = _mm_max_ps (a, _mm_movehl_ps (a, a));
        return std::max (_mm_cvtss_f32 (halves), _mm_cvtss_f32 (_mm_shuffle_ps (halves, halves, 1)));
    }
#else
    struct Lanes
    {
        float v[4];
    };

    inline Lanes load (const float* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }
    inline void store (float* p, Lanes a) noexcept { std::memcpy (p, a.v, sizeof (a.v)); }
    inline Lanes splat (float x) noexcept { return { { x, x, x, x } }; }
    inline Lanes zero() noexcept { return splat (0.0f); }
    inline Lanes add (Lanes a, Lanes b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3] } }; }
    inline Lanes mul (Lanes a, Lanes b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3] } }; }
    inline Lanes magnitude (Lanes a) noexcept { return { { std::abs (a.v[0]), std::abs (a.v[1]), std::abs (a.v[2]), std::abs (a.v[3]) } }; }
    inline Lanes larger (Lanes a, Lanes b) noexcept
    {
        Lanes r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = a.v[i] > b.v[i] ? a.v[i] : b.v[i];
        return r;
    }
    inline Lanes firstFrameOnly (Lanes a) noexcept { return { { a.v[0], a.v[1], 0.0f, 0.0f } }; }
    inline Lanes firstFrames (Lanes even, Lanes odd) noexcept { return { { even.v[0], even.v[1], odd.v[0], odd.v[1] } }; }
    inline Lanes secondFrames (Lanes even, Lanes odd) noexcept { return { { even.v[2], even.v[3], odd.v[2], odd.v[3] } }; }
    inline float largestLane (Lanes a) noexcept { return std::max (std::max (a.v[0], a.v[1]), std::max (a.v[2], a.v[3])); }
#endif

    //==============================================================================
    /** The even phase of Count pairs of output frames that follow each other:
        the sum over the tap pairs, from the outermost inwards as JUCE sums them,
        so each lane rounds the same. The Count sums are independent, which lets
        their additions overlap rather than wait on one another. */
    template <std::size_t Count>
    inline void evenPhases (const float* oldest, const float* newest, const float* taps, int pairs, Lanes (&even)[Count]) noexcept
    {
        const auto outer = load (taps);

        for (std::size_t k = 0; k < Count; ++k)
            even[k] = mul (add (load (oldest + 4 * (int) k), load (newest + 4 * (int) k)), outer);

        for (int j = 1; j < pairs; ++j)
        {
            const auto tap = load (taps + 4 * j);

            for (std::size_t k = 0; k < Count; ++k)
                even[k] = add (even[k], mul (add (load (oldest + 2 * j + 4 * (int) k), load (newest - 2 * j + 4 * (int) k)), tap));
        }
    }

    //==============================================================================
    struct PeakSink
    {
        void beginChunk (int) noexcept {}

        void take (Lanes even, Lanes odd, int, bool bothFrames) noexcept
        {
            auto magnitudes = larger (magnitude (even), magnitude (odd));

            if (! bothFrames)
                magnitudes = firstFrameOnly (magnitudes);

            running = larger (magnitudes, running);
        }

        Lanes running = zero();
    };

    struct SampleSink
    {
        void beginChunk (int firstOutput) noexcept { base = firstOutput; }

        void take (Lanes even, Lanes odd, int frame, bool bothFrames) noexcept
        {
            float values[8];
            store (values, firstFrames (even, odd));
            store (values + 4, secondFrames (even, odd));
            const int count = bothFrames ? 4 : 2;

            for (int i = 0; i < count; ++i)
            {
                left[base + frame * 2 + i] = values[2 * i];

                if (right != nullptr)
                    right[base + frame * 2 + i] = values[2 * i + 1];
            }
        }

        float* left;
        float* right;
        int base = 0;
    };
} // namespace

TruePeakUpsampler::TruePeakUpsampler() = default;
TruePeakUpsampler::~TruePeakUpsampler() = default;

void TruePeakUpsampler::prepare (int numStages)
{
    jassert (numStages >= 1 && numStages <= maxStages);
    numStages = std::clamp (numStages, 1, maxStages);
    stages.assign ((size_t) numStages, {});

    for (int n = 0; n < numStages; ++n)
    {
        // The same arguments, in the same float arithmetic, as
        // juce::dsp::Oversampling's maximum-quality equiripple cascade: the
        // first stage has the narrower transition band and the deeper stop band.
        const auto transitionWidth = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto stopbandDb = -90.0f + 10.0f * (float) n;
        const auto design = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
        const auto* fir = design->getRawCoefficients();
        const int length = (int) design->getFilterOrder() + 1;
        const int half = length / 2;

        // A half-band design has 4m + 3 taps: the centre tap sits at an odd
        // index, and the taps used on the even phase at even ones.
        jassert (length % 4 == 3);

        auto& stage = stages[(size_t) n];
        stage.pairs = (half + 1) / 2;
        stage.historyFrames = half;
        // The upsampler doubles each input sample before filtering; a factor
        // of two on every tap gives the same products and sums exactly.
        stage.centreTap = 2.0f * fir[half];
        stage.taps.resize ((size_t) stage.pairs * 4);

        for (int j = 0; j < stage.pairs; ++j)
            std::fill_n (stage.taps.begin() + 4 * j, 4, 2.0f * fir[2 * j]);

        // Room for the history, a chunk at this stage's rate and one padding
        // frame that a lone last frame's neighbour lane reads.
        const int capacity = stage.historyFrames + (chunkFrames << n) + 1;
        stage.frames.assign ((size_t) capacity * 2, 0.0f);
    }
}

int TruePeakUpsampler::getFactor() const noexcept
{
    return 1 << stages.size();
}

float TruePeakUpsampler::processPeak (const float* left, const float* right, int numSamples) noexcept
{
    PeakSink sink;
    run (left, right, numSamples, sink);
    return largestLane (sink.running);
}

void TruePeakUpsampler::processUpsampled (const float* left, const float* right, int numSamples,
                                          float* outLeft, float* outRight) noexcept
{
    SampleSink sink { outLeft, outRight };
    run (left, right, numSamples, sink);
}

template <typename Sink>
void TruePeakUpsampler::run (const float* left, const float* right, int numSamples, Sink& sink) noexcept
{
    if (stages.empty() || left == nullptr)
        return;

    const int factor = getFactor();

    for (int start = 0; start < numSamples; start += chunkFrames)
    {
        const int count = std::min (chunkFrames, numSamples - start);
        auto& first = stages.front();
        float* input = first.frames.data() + first.historyFrames * 2;

        for (int i = 0; i < count; ++i)
        {
            input[2 * i] = left[start + i];
            input[2 * i + 1] = right != nullptr ? right[start + i] : 0.0f;
        }

        // An odd count leaves a lone last frame; its neighbour lane must read
        // a defined value (its result is dropped).
        input[2 * count] = 0.0f;
        input[2 * count + 1] = 0.0f;

        sink.beginChunk (start * factor);

        for (int s = 0; s < (int) stages.size(); ++s)
            runStage (s, count << s, sink);
    }
}

template <typename Sink>
void TruePeakUpsampler::runStage (int stageIndex, int numFrames, Sink& sink) noexcept
{
    auto& stage = stages[(size_t) stageIndex];
    const bool last = stageIndex + 1 == (int) stages.size();
    Stage* next = last ? nullptr : &stages[(size_t) stageIndex + 1];
    float* const frames = stage.frames.data();
    const float* const taps = stage.taps.data();
    const int pairs = stage.pairs;
    const int history = stage.historyFrames;
    const int centreAge = (history - 1) / 2;
    const auto centreTap = splat (stage.centreTap);

    const auto emit = [&] (int t, Lanes even, bool bothFrames)
    {
        const auto odd = mul (load (frames + (history + t - centreAge) * 2), centreTap);

        if (last)
        {
            sink.take (even, odd, t, bothFrames);
        }
        else
        {
            float* out = next->frames.data() + (next->historyFrames + 2 * t) * 2;
            store (out, firstFrames (even, odd));

            if (bothFrames)
                store (out + 4, secondFrames (even, odd));
        }
    };

    // Frame index of the newest input sample of output frame t is history + t.
    int t = 0;

    for (; t + 8 <= numFrames; t += 8)
    {
        const float* newest = frames + (history + t) * 2;
        Lanes even[4];
        evenPhases<4> (newest - history * 2, newest, taps, pairs, even);

        for (int k = 0; k < 4; ++k)
            emit (t + 2 * k, even[(size_t) k], true);
    }

    for (; t < numFrames; t += 2)
    {
        const float* newest = frames + (history + t) * 2;
        Lanes even[1];
        evenPhases<1> (newest - history * 2, newest, taps, pairs, even);
        emit (t, even[0], t + 1 < numFrames);
    }

    // Keep the newest frames as the next chunk's history.
    std::memmove (frames, frames + numFrames * 2, sizeof (float) * (size_t) history * 2);
}
