/*
 * Checks the processor's parameter list against tables: nine floats at indices 0 to 8 with ranges,
 * steps, skews, defaults and units, then three bools at 9 to 11 with defaults and automation
 * flags. The fixture builds the processor directly, with no host wrapper, so the list holds
 * exactly twelve and no Bypass. Further tests trace the skewed ranges to their mapped values,
 * check that values snap to each interval, and run the text conversions both ways, including the
 * fallback to 0 when text holds no number.
 */
#include "processor/ParameterLayout.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct ExpectedFloat
    {
        const char* id;
        // The name can differ from the id: Clip (Atk) shows as Clip and Drive as Saturation, while
        // floatParam looks up by id.
        const char* name;
        float start, end, interval, skew, defaultValue;
        const char* label;
    };

    const ExpectedFloat expectedFloats[] = {
        { "Headroom", "Headroom", -36.0f, 0.0f, 0.001f, 1.0f, -0.5f, " dB" },
        { "Ceiling", "Ceiling", -36.0f, 0.0f, 0.001f, 1.0f, -0.5f, " dB" },
        { "Release", "Release", 1.0f, 4000.0f, 0.001f, 0.33333299f, 150.0f, " ms" },
        { "Type", "Type", 0.0f, 3.0f, 0.01f, 1.0f, 2.0f, " " },
        { "Clip (Atk)", "Clip", 0.0f, 100.0f, 0.001f, 0.5f, 0.0f, " %" },
        { "Drive", "Saturation", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f, " " },
        { "Color", "Color", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f, " " },
        { "DryWet", "DryWet", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f, " " },
        { "Lookahead", "Lookahead", 0.0f, 5.0f, 0.001f, 1.0f, 3.0f, " ms" },
    };

    struct ExpectedBool
    {
        const char* id;
        bool defaultValue;
        bool automatable;
    };

    const ExpectedBool expectedBools[] = {
        { "Mode", true, true },
        { "BypassSwitch", false, true },
        { "LoudnessSwitch", true, false },
    };

    class ParameterSetTest : public ::testing::Test
    {
    protected:
        VoduveroDAVE11AudioProcessor processor;
        const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();

        juce::RangedAudioParameter& param (int index)
        {
            return *dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        }

        juce::AudioParameterFloat& floatParam (const char* id)
        {
            for (auto* p : params)
                if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p); f != nullptr && f->getParameterID() == id)
                    return *f;
            // Throwing instead of returning means a mistyped id fails the test at once, not with a
            // null parameter.
            throw std::runtime_error (std::string ("no float parameter ") + id);
        }
    };
} // namespace

TEST_F (ParameterSetTest, FloatRowsMatchTheTableInOrder)
{
    ASSERT_EQ (params.size(), 12);

    for (int i = 0; i < (int) std::size (expectedFloats); ++i)
    {
        const auto& row = expectedFloats[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->range.start, row.start);
        EXPECT_EQ (p->range.end, row.end);
        EXPECT_EQ (p->range.interval, row.interval);
        EXPECT_EQ (p->range.skew, row.skew); // bit-exact: 0.333333f, not 1/3
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
    }
}

TEST_F (ParameterSetTest, BoolRowsMatchTheTable)
{
    for (int i = 0; i < (int) std::size (expectedBools); ++i)
    {
        const auto& row = expectedBools[i];
        SCOPED_TRACE (row.id);
        // The bools follow the nine floats, so table row i sits at index 9 + i.
        auto* p = dynamic_cast<juce::AudioParameterBool*> (params[9 + i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // get() returns a bool here, compared as 1 for true and 0 for false.
        EXPECT_FLOAT_EQ (p->get(), row.defaultValue);
        EXPECT_EQ (p->isAutomatable(), row.automatable);
        EXPECT_EQ (p->getLabel(), "");
    }
}

TEST_F (ParameterSetTest, SkewedRangesLandWhereHostsExpect)
{
    auto& release = floatParam ("Release");
    // With skew about 1/3 the mapping cubes the normalised value: 1 + 3999 × 0.5³ = 1 + 499.875 ≈
    // 500.87 ms; the other way, ((150 - 1) / 3999)^(1/3) ≈ 0.334.
    EXPECT_NEAR (release.convertFrom0to1 (0.5f), 500.87f, 0.01f);
    EXPECT_NEAR (release.convertTo0to1 (150.0f), 0.3340f, 0.0001f);

    // Skew 0.5 squares the normalised value: 100 × 0.5² = 25.
    EXPECT_FLOAT_EQ (floatParam ("Clip (Atk)").convertFrom0to1 (0.5f), 25.0f);
}

TEST_F (ParameterSetTest, TypeSnapsToHundredthsOthersToThousandths)
{
    // Type's 0.01 interval snaps 1.234 to 1.23 on the way back, and Drive's 0.001 interval turns
    // 0.12345 into 0.123.
    EXPECT_FLOAT_EQ (floatParam ("Type").convertFrom0to1 (floatParam ("Type").convertTo0to1 (1.234f)), 1.23f);
    EXPECT_NEAR (floatParam ("Drive").convertFrom0to1 (floatParam ("Drive").convertTo0to1 (0.12345f)), 0.123f, 1e-6f);
}

TEST_F (ParameterSetTest, TextFunctions)
{
    struct Row
    {
        const char* id;
        float value;
        const char* text;
    };
    const Row toText[] = {
        { "Headroom", -0.5f, "-0.50" },
        { "Release", 150.0f, "150.00" },
        { "Lookahead", 3.0f, "3.00" },
        { "Clip (Atk)", 12.345f, "12.35" },
    };
    for (const auto& row : toText)
    {
        SCOPED_TRACE (row.id);
        auto& p = floatParam (row.id);
        // Calling through the base class, as a host does, still reaches the parameter's own
        // formatting.
        const juce::AudioProcessorParameter& base = p;
        EXPECT_EQ (base.getText (p.convertTo0to1 (row.value), 2), row.text); // maximum length ignored
    }

    // The leading number is read and any unit after it is dropped, with or without a space before
    // it.
    EXPECT_FLOAT_EQ (valueFromString ("12.5 ms"), 12.5f);
    EXPECT_FLOAT_EQ (valueFromString ("-3.25dB"), -3.25f);
    EXPECT_FLOAT_EQ (valueFromString ("abc"), 0.0f);

    // No number: 0, which the Release range limits to its 1 ms floor.
    auto& release = floatParam ("Release");
    const juce::AudioProcessorParameter& base = release;
    EXPECT_FLOAT_EQ (release.convertFrom0to1 (base.getValueForText ("fast")), 1.0f);
}
