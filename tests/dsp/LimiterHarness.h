#pragma once

#include "reference/ReferenceLimiter.h"

#include <memory>
#include <random>
#include <vector>

#include "dsp/rnbomatic.h"
#include "rnbo/CoreObject.h"

/** The limiter patch as a black box for whole-loop tests: the production patch
    run by our runtime, or the plain reference implementation. Parameter changes
    take effect from the next block, as the runtime delivers them. */
class LimiterHarness
{
public:
    virtual ~LimiterHarness() = default;
    virtual void setParameter (int index, double value) = 0;
    /** Prepares again for a new rate (delay lines resized and cleared); no
        parameter is set again. */
    virtual void prepare (double sampleRate) = 0;
    virtual void process (const double* in0, const double* in1, double* const* outs, int n) = 0;
};

using Param = reference::ReferenceLimiter::Parameter;

class ReferenceHarness : public LimiterHarness
{
public:
    ReferenceHarness (double sampleRate, int)
        : limiter (sampleRate)
    {
    }
    void setParameter (int index, double value) override { limiter.setParameter (index, value); }
    void prepare (double sampleRate) override { limiter.prepare (sampleRate); }
    void process (const double* in0, const double* in1, double* const* outs, int n) override
    {
        limiter.process (in0, in1, outs[0], outs[1], outs[2], outs[3], n);
    }

private:
    reference::ReferenceLimiter limiter;
};

class ProductionHarness : public LimiterHarness
{
public:
    ProductionHarness (double sampleRate, int maxBlock)
        : maxBlockSize (maxBlock)
    {
        core.adoptPatch (new RNBO::rnbomatic());
        core.prepareToProcess (sampleRate, (RNBO::Index) maxBlockSize);
    }

    void setParameter (int index, double value) override { core.setParameterValue (index, value); }
    void prepare (double sampleRate) override { core.prepareToProcess (sampleRate, (RNBO::Index) maxBlockSize, true); }
    void process (const double* in0, const double* in1, double* const* outs, int n) override
    {
        const double* ins[] = {in0, in1};
        core.process (ins, 2, outs, 4, (RNBO::Index) n);
    }

    RNBO::rnbomatic& patch() { return *static_cast<RNBO::rnbomatic*> (core.getPatcher()); }

private:
    int maxBlockSize;
    RNBO::CoreObject core;
};

/** Four output channels of a whole run. */
struct LimiterOutputs
{
    std::vector<double> ch[4];

    explicit LimiterOutputs (size_t n = 0)
    {
        for (auto& c : ch)
            c.assign (n, 0.0);
    }
};

/** Runs in0/in1 (equal length) through the limiter in blocks of blockSize. */
inline LimiterOutputs runBlocks (LimiterHarness& limiter, const std::vector<double>& in0,
                                 const std::vector<double>& in1, int blockSize)
{
    LimiterOutputs out (in0.size());
    for (size_t start = 0; start < in0.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, in0.size() - start);
        double* outs[] = {out.ch[0].data() + start, out.ch[1].data() + start,
                          out.ch[2].data() + start, out.ch[3].data() + start};
        limiter.process (in0.data() + start, in1.data() + start, outs, n);
    }
    return out;
}

inline std::vector<double> whiteNoise (size_t n, double amplitude, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-amplitude, amplitude);
    std::vector<double> v (n);
    for (auto& x : v)
        x = dist (rng);
    return v;
}
