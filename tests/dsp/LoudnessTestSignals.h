#pragma once

// Test programmes of the EBU loudness test set that can be synthesised: sine
// tones whose level steps from segment to segment, rendered block by block so
// that programmes of any length need no memory.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace LoudnessTestSignals
{
    constexpr double silence = -std::numeric_limits<double>::infinity();

    /** A stretch of tone at a peak level in dBFS (silence for -inf). */
    struct Segment
    {
        double seconds;
        double levelDb;
    };

    /** Repeats a pattern of segments until the total length reaches seconds. */
    inline std::vector<Segment> repeated (const std::vector<Segment>& pattern, double seconds)
    {
        std::vector<Segment> out;

        for (double t = 0.0; t < seconds - 1.0e-9;)
            for (const auto& s : pattern)
            {
                out.push_back (s);
                t += s.seconds;
            }

        return out;
    }

    /** A phase-continuous sine whose level follows the segments. Every channel
        carries the same tone, scaled by its own gain in dB.
    */
    class ToneProgramme
    {
    public:
        ToneProgramme (double rate, std::vector<Segment> segmentList, std::vector<double> channelGainsDb, double frequencyHz = 1000.0,
                       double startPhase = 0.0)
            : sampleRate (rate), segments (std::move (segmentList)),
              stepCosine (std::cos (2.0 * M_PI * frequencyHz / rate)), stepSine (std::sin (2.0 * M_PI * frequencyHz / rate)),
              cosine (std::cos (startPhase)), sine (std::sin (startPhase))
        {
            for (double g : channelGainsDb)
                channelGains.push_back (std::pow (10.0, g / 20.0));

            for (const auto& s : segments)
            {
                amplitudes.push_back (s.levelDb == silence ? 0.0 : std::pow (10.0, s.levelDb / 20.0));
                segmentEnds.push_back ((segmentEnds.empty() ? 0 : segmentEnds.back()) + (int64_t) std::llround (s.seconds * sampleRate));
            }
        }

        int numChannels() const { return (int) channelGains.size(); }
        int64_t totalSamples() const { return segmentEnds.empty() ? 0 : segmentEnds.back(); }
        int64_t position() const { return rendered; }
        bool finished() const { return rendered >= totalSamples(); }

        /** Renders up to maxSamples into the channels; returns how many. */
        int render (float* const* out, int maxSamples)
        {
            const int n = (int) std::min<int64_t> (maxSamples, totalSamples() - rendered);

            for (int i = 0; i < n; ++i)
            {
                while (rendered >= segmentEnds[segment])
                    ++segment;

                // A rotating phasor is much cheaper than std::sin on ten-minute
                // programmes; renormalising now and then keeps its length at 1.
                const double value = amplitudes[segment] * sine;
                const double nextCosine = cosine * stepCosine - sine * stepSine;
                sine = sine * stepCosine + cosine * stepSine;
                cosine = nextCosine;

                if ((rendered & 4095) == 4095)
                {
                    const double norm = 1.0 / std::sqrt (sine * sine + cosine * cosine);
                    sine *= norm;
                    cosine *= norm;
                }

                for (size_t c = 0; c < channelGains.size(); ++c)
                    out[c][i] = (float) (value * channelGains[c]);

                ++rendered;
            }

            return n;
        }

    private:
        double sampleRate;
        std::vector<Segment> segments;
        std::vector<int64_t> segmentEnds;
        std::vector<double> amplitudes;
        std::vector<double> channelGains;
        double stepCosine, stepSine, cosine, sine;
        size_t segment = 0;
        int64_t rendered = 0;
    };

    /** Block storage for rendering: numChannels channels of blockSize samples. */
    struct Block
    {
        Block (int numChannels, int blockSize)
            : data ((size_t) numChannels, std::vector<float> ((size_t) blockSize, 0.0f))
        {
            for (auto& channel : data)
                pointers.push_back (channel.data());
        }

        std::vector<std::vector<float>> data;
        std::vector<float*> pointers;
    };

    /** Renders the whole programme in blocks and calls consume (const float* const*, int numChannels, int n) for each. */
    template <typename Consume>
    void play (ToneProgramme& programme, int blockSize, Consume&& consume)
    {
        Block block (programme.numChannels(), blockSize);

        while (! programme.finished())
        {
            const int n = programme.render (block.pointers.data(), blockSize);
            consume (static_cast<const float* const*> (block.pointers.data()), programme.numChannels(), n);
        }
    }
} // namespace LoudnessTestSignals
