#pragma once

#include <array>
#include <vector>

namespace reference
{
/** A second, deliberately plain implementation of the limiter patch's audio path,
    written from the description of the patch alone and sharing no code with
    dsp/ or platform/. Tests run it beside the production patch to catch
    misreadings that golden files would freeze in.

    It is the patch as a whole seen from outside: the ten patch parameters (with
    their ranges and the controls derived from them), the delay lines sized for
    the sample rate, and the per-sample loop. No attempt at speed. */
class ReferenceLimiter
{
public:
    enum Parameter
    {
        headroom,
        saturation,
        lookahead,
        ceiling,
        release,
        mode,
        drywet,
        type,
        color,
        clip,
        numParameters
    };

    /** A freshly initialised patch prepared at sampleRate, whose initial
        parameter values have just been delivered. */
    explicit ReferenceLimiter (double sampleRate);

    /** As the patch's parameter setter: clamps to the range, ignores NaN/Inf and
        derives the controls with the sample rate that holds now. */
    void setParameter (int index, double value);

    /** As preparing the patch again with force set: the delay lines are sized for
        sampleRate and cleared; the controls keep their old conversion. */
    void prepare (double sampleRate);

    void process (const double* in0, const double* in1,
                  double* out0, double* out1, double* out2, double* out3, int n);

private:
    struct Line
    {
        std::vector<double> buffer;
        double maxDelay = 0;
        int readPos = 0;
        int writePos = 0;
    };

    struct Ramp
    {
        double value = 0, increment = 0, direction = 0, counter = 0;
        double lastX = 0, lastUp = 0, lastDown = 0;
    };

    static void sizeLine (Line& line, double sampleRate);
    static void lineWrite (Line& line, double x);
    static double lineRead (const Line& line, double t);
    static void lineAdvance (Line& line);
    static double runRamp (Ramp& ramp, double x, double up, double down);
    static double slide (double y, double x, double up, double down);
    double shape (double v) const;
    void updateControls (int index);

    double sr;
    std::array<double, numParameters> params;
    std::vector<double> cosTable;

    // controls
    double cHeadroom = 0, cSaturation = 0, cLookahead = 0, cPost = 0, cPre = 0, cCeiling = 0,
           cRelease = 0, cMode = 0, cDryWet = 0, cDirect = 0, cAdaptive = 0, cTransient = 0,
           cCutoff = 0, cClip = 0;

    // smoothed copies
    double sHeadroom = 0, sCeiling = 0, sPre = 0, sPost = 0, sMode = 0, sLookahead = 0,
           sClip = 0, sDirect = 0, sAdaptive = 0, sTransient = 0, sCutoff = 0, sDryWet = 0;

    double fastEnv = 0, slowEnv = 0, latch = 0, onsetRecord = 0, transientEnv = 0;
    Ramp holdRamp, levelRamp, fadeRamp;
    double attackRef = 0, reduction = 0;
    double lpL1 = 0, lpL2 = 0, lpR1 = 0, lpR2 = 0;
    double mixL1 = 0, mixL2 = 0, mixR1 = 0, mixR2 = 0;

    Line line12, line13, line19, line33, line34;
};
} // namespace reference
