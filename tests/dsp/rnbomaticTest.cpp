#include "dsp/rnbomatic.h"
#include "rnbo/CoreObject.h"

#include <gtest/gtest.h>

TEST (rnbomaticTest, RunsThroughTheRuntime)
{
    RNBO::CoreObject core;
    core.adoptPatch (new RNBO::rnbomatic());
    core.prepareToProcess (48000.0, 64);
    std::vector<double> in (64, 0.5), out[4];
    for (auto& o : out)
        o.assign (64, 1.0);
    const double* ins[] = { in.data(), in.data() };
    double* outs[] = { out[0].data(), out[1].data(), out[2].data(), out[3].data() };
    core.process (ins, 2, outs, 4, 64);
    EXPECT_EQ (10, core.getNumParameters());
}
