// The mapping from plug-in parameters to patch parameters, the Headroom/Ceiling
// link and the parameter push.

#include "AudioRoadFixture.h"
#include "processor/RNBOAudioProcessor.h"
#include "processor/ValueTreeHandler.h"
#include "support/BareProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    using Setting = std::pair<std::string, float>;
    using Settings = std::vector<Setting>;

    /** An engine adapter that records what the mapping sends, in order. */
    class RecordingAdapter : public RNBO::RNBOAudioProcessor
    {
    public:
        // Records the ID and value first, then passes them on to the real adapter, so the patch
        // still receives every value that the test inspects.
        void setParameterValue (const juce::String& parameterId, float value) override
        {
            sent.emplace_back (parameterId.toStdString(), value);
            RNBO::RNBOAudioProcessor::setParameterValue (parameterId, value);
        }

        // Every call made since the last clear, in order. The tests clear it before each step, so
        // only that step's sends are compared.
        Settings sent;
    };

    using testing_support::BareProcessor;

    // The size is asserted first, and ASSERT ends the check early, so the loop never indexes past
    // the shorter list. IDs must match exactly; values may differ by up to 1e-4.
    void expectSettings (const Settings& actual, const Settings& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ (actual[i].first, expected[i].first) << "setting " << i;
            EXPECT_NEAR (actual[i].second, expected[i].second, 1.0e-4f) << "setting " << i << " (" << expected[i].first << ")";
        }
    }

    class MappingTest : public ::testing::Test
    {
    protected:
        // Setting all ten parameters through the tree makes the handler send them. Clearing
        // afterwards lets each test start with an empty record and a known state.
        void SetUp() override
        {
            // Distinct values everywhere, so a value sent from the wrong parameter shows.
            const std::pair<const char*, float> start[] = {
                { ParameterIDs::headroom, -6.0f }, { ParameterIDs::ceiling, -1.5f }, { ParameterIDs::release, 300.0f },
                { ParameterIDs::type, 1.25f },     { ParameterIDs::clip, 40.0f },    { ParameterIDs::drive, 0.25f },
                { ParameterIDs::color, 0.75f },    { ParameterIDs::dryWet, 0.5f },   { ParameterIDs::lookahead, 2.0f },
                { ParameterIDs::mode, 0.0f },
            };

            for (const auto& [id, value] : start)
                set (id, value);

            adapter.sent.clear();
        }

        // The plain value is converted to the parameter's 0-to-1 range and set with host
        // notification, the same route that host automation takes.
        void set (const char* id, float value)
        {
            auto* parameter = handler.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        BareProcessor processor;
        RecordingAdapter adapter;
        // Declared after processor and adapter, so both are constructed before the handler and
        // destroyed after it.
        ValueTreeHandler handler { processor, &adapter };
    };
} // namespace

// Headroom and ceiling always go out as a pair, ceiling first. Release, type and clip go out as a
// trio. Drive and dryWet reach the patch as saturation and drywet, and the two switches send
// nothing. With the link on, headroom carries the ceiling's value: the third row sets headroom to
// -8 while ceiling is -2, so both go out as -2.
TEST_F (MappingTest, EachChangeSendsItsPatchParametersInOrder)
{
    struct Row
    {
        const char* id;
        float value;
        bool linked;
        Settings expected;
    };

    // Applied one after another: each row starts from the state the previous left.
    const Row rows[] = {
        { ParameterIDs::headroom, -7.0f, false, { { "ceiling", -1.5f }, { "headroom", -7.0f } } },
        { ParameterIDs::ceiling, -2.0f, false, { { "ceiling", -2.0f }, { "headroom", -7.0f } } },
        { ParameterIDs::headroom, -8.0f, true, { { "ceiling", -2.0f }, { "headroom", -2.0f } } },
        { ParameterIDs::ceiling, -3.0f, true, { { "ceiling", -3.0f }, { "headroom", -3.0f } } },
        { ParameterIDs::release, 400.0f, false, { { "release", 400.0f }, { "type", 1.25f }, { "clip", 40.0f } } },
        { ParameterIDs::type, 2.5f, false, { { "release", 400.0f }, { "type", 2.5f }, { "clip", 40.0f } } },
        { ParameterIDs::clip, 10.0f, false, { { "release", 400.0f }, { "type", 2.5f }, { "clip", 10.0f } } },
        { ParameterIDs::drive, 0.5f, false, { { "saturation", 0.5f } } },
        { ParameterIDs::color, 0.125f, false, { { "color", 0.125f } } },
        { ParameterIDs::dryWet, 0.875f, false, { { "drywet", 0.875f } } },
        { ParameterIDs::lookahead, 4.5f, false, { { "lookahead", 4.5f } } },
        { ParameterIDs::mode, 1.0f, false, { { "mode", 1.0f } } },
        { ParameterIDs::bypassSwitch, 1.0f, false, {} },
        { ParameterIDs::loudnessSwitch, 0.0f, false, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (std::string (row.id) + (row.linked ? " linked" : ""));
        // The flag is assigned directly rather than through setHeadroomLinked, so the flip itself
        // sends nothing and only the set call that follows is recorded.
        handler.headroomLinked = row.linked;
        adapter.sent.clear();
        set (row.id, row.value);
        expectSettings (adapter.sent, row.expected);
    }
}

// The value passed to parameterChanged plays no part: type is sent as its stored 1.25, not 99. An
// ID the handler does not map sends nothing.
TEST_F (MappingTest, TheLinkFlagAloneSendsNothingAndTheGivenValueIsIgnored)
{
    handler.headroomLinked = true;
    handler.headroomLinked = false;
    EXPECT_TRUE (adapter.sent.empty());

    // A wrong value for a valid ID: the current raw values go out all the same.
    handler.parameterChanged (ParameterIDs::type, 99.0f);
    expectSettings (adapter.sent, { { "release", 300.0f }, { "type", 1.25f }, { "clip", 40.0f } });

    adapter.sent.clear();
    handler.parameterChanged ("Unknown", 1.0f);
    EXPECT_TRUE (adapter.sent.empty());
}

// setHeadroomLinked resends the pair only when the flag actually changes, so setting true a second
// time sends nothing. Unlinking sends headroom's own stored -6 again, which shows that linking
// never overwrote it.
TEST_F (MappingTest, ChangingTheLinkResendsHeadroomAndCeiling)
{
    struct Row
    {
        bool linked;
        Settings expected;
    };
    // One after another, from unlinked with Headroom -6 and Ceiling -1.5.
    const Row rows[] = {
        { false, {} },
        { true, { { "ceiling", -1.5f }, { "headroom", -1.5f } } },
        { true, {} },
        { false, { { "ceiling", -1.5f }, { "headroom", -6.0f } } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.linked);
        adapter.sent.clear();
        handler.setHeadroomLinked (row.linked);
        EXPECT_EQ (handler.headroomLinked.load(), row.linked);
        expectSettings (adapter.sent, row.expected);
    }
}

// Eighteen settings: the headroom/ceiling pair sent twice (4), the release/type/clip trio sent
// three times (9), then the five single parameters (5).
TEST_F (MappingTest, PushSendsEighteenSettingsInOrder)
{
    const Settings unlinked = {
        { "ceiling", -1.5f }, { "headroom", -6.0f }, { "ceiling", -1.5f }, { "headroom", -6.0f },
        { "release", 300.0f }, { "type", 1.25f }, { "clip", 40.0f },
        { "release", 300.0f }, { "type", 1.25f }, { "clip", 40.0f },
        { "release", 300.0f }, { "type", 1.25f }, { "clip", 40.0f },
        { "saturation", 0.25f }, { "color", 0.75f }, { "drywet", 0.5f }, { "lookahead", 2.0f }, { "mode", 0.0f },
    };

    handler.updateAllParameters();
    expectSettings (adapter.sent, unlinked);

    // The same push with the link on sends the ceiling as the headroom.
    auto linked = unlinked;
    // Indices 1 and 3 are the two headroom entries; with the link on they carry the ceiling's
    // -1.5.
    linked[1].second = linked[3].second = -1.5f;
    handler.headroomLinked = true;
    adapter.sent.clear();
    handler.updateAllParameters();
    expectSettings (adapter.sent, linked);
}

// Two requests before the loop runs must give a single push of 18 settings, and nothing is sent
// before the message loop runs. A push queued by a handler that is destroyed before the loop runs
// must never reach its adapter.
TEST_F (MappingTest, AsyncPushRunsOnceOnTheMessageThreadAndNeverAfterDestruction)
{
    handler.updateAllParametersAsync();
    handler.updateAllParametersAsync();
    EXPECT_TRUE (adapter.sent.empty());
    testing_support::pumpMessages (20);
    EXPECT_EQ (adapter.sent.size(), 18u);

    // A push queued by a handler that is then destroyed must not run.
    BareProcessor otherProcessor;
    RecordingAdapter otherAdapter;
    auto doomed = std::make_unique<ValueTreeHandler> (otherProcessor, &otherAdapter);
    doomed->updateAllParametersAsync();
    doomed.reset();
    testing_support::pumpMessages (20);
    EXPECT_TRUE (otherAdapter.sent.empty());
}

TEST_F (MappingTest, ThePushReachesThePatchUnderItsIDs)
{
    // The adapter is prepared before the push, and one silent block is processed before reading
    // back; the test expects the pushed values to be visible in the patch by then.
    adapter.prepareToProcess (48000.0, 64);
    handler.updateAllParameters();

    juce::AudioBuffer<float> buffer (RNBO::RNBOAudioProcessor::maxChannels, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    adapter.process (buffer, midi);

    auto& core = adapter.getRnboObject();
    const std::pair<const char*, double> expected[] = {
        { "ceiling", -1.5 }, { "headroom", -6.0 }, { "release", 300.0 }, { "type", 1.25 }, { "clip", 40.0 },
        { "saturation", 0.25 }, { "color", 0.75 }, { "drywet", 0.5 }, { "lookahead", 2.0 }, { "mode", 0.0 },
    };

    for (const auto& [id, value] : expected)
    {
        const auto index = core.findParameterIndex (id);
        // A negative index means the patch has no parameter under that ID. The assertion ends the
        // test before that index is used.
        ASSERT_GE (index, 0) << id;
        EXPECT_NEAR (core.getPatcher()->getParameterValue (index), value, 1.0e-4) << id;
    }
}

// Host automation on the audio thread (which also processes) while the message
// thread pushes and the editor flips the link: ThreadSanitizer's case.
TEST (ValueTreeHandlerThreads, AutomationWhileTheMessageThreadPushes)
{
    VoduveroDAVE11AudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    auto& core = *processor.getCore();
    auto& handler = *core.valueTreeHandler;
    std::atomic<bool> done { false };
    std::atomic<bool> allFinite { true };

    // Each of the 400 blocks automates one randomly chosen parameter, processes noise in the range
    // -1 to 1, and checks that every output sample is finite.
    std::thread audio ([&]
    {
        // A fixed seed gives the same sequence of parameters and noise on every run.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto& parameters = processor.getParameters();
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        for (int block = 0; block < 400; ++block)
        {
            // The ten parameters that reach the patch (indices 0 to 9).
            const auto index = (int) (unit (random) * 10.0f) % 10;
            parameters[index]->setValueNotifyingHost (unit (random));

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, unit (random) * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        allFinite = false;
        }

        done = true;
    });

    // Until the audio thread finishes, this thread keeps pushing directly, flipping the link,
    // queuing async pushes, pumping the loop for 1 ms and reading core state, all racing the
    // automation above.
    while (! done)
    {
        handler.updateAllParameters();
        handler.headroomLinked = ! handler.headroomLinked;
        handler.updateAllParametersAsync();
        testing_support::pumpMessages (1);
        juce::ignoreUnused (core.getInputCopyChannelCount(), core.gainDb.load());
    }

    audio.join();
    EXPECT_TRUE (allFinite);
    // The input copy must still report two channels after all the concurrent pushes and link
    // flips.
    EXPECT_EQ (core.getInputCopyChannelCount(), 2);
}
