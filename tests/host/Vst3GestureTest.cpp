// The built bundle's editor in a real window of JUCE's VST3 hosting, used with
// the X server's own pointer and keyboard: what the host hears of a knob's
// gestures when the editor closes in the middle of a drag, and from a
// double-click, and of a level slider's when Ctrl+Z or Ctrl+Shift+Z changes
// the link under it; and what it hears when the keyboard alone walks the
// window.

#include "HostedPlugin.h"
#include "support/GestureLog.h"
#include "support/MessageLoop.h"
#include "tools/X11Pointer.h"
#include "tools/X11WindowCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace host_testing;

namespace
{
    juce::AudioProcessorParameter& hostParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (100) == name)
                return *parameter;

        throw std::runtime_error ("no parameter " + name.toStdString());
    }

    /** The host's editor window at the top left of the screen, with the
        plug-in's own window embedded in it. */
    class ShownEditor
    {
    public:
        explicit ShownEditor (juce::AudioPluginInstance& plugin)
            : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;

            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        /** Waits until the plug-in has drawn its face in the embedded window:
            its background colour over most of what the X server shows (of a
            window that the size left by an earlier test may make larger than
            the screen). */
        bool waitUntilDrawn()
        {
            const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
            const auto width = juce::jmin (editor->getWidth(), screen.getWidth());
            const auto height = juce::jmin (editor->getHeight(), screen.getHeight());

            return testing_support::pumpMessagesUntil ([this, width, height] {
                auto* peer = editor->getPeer();
                std::vector<std::uint32_t> pixels;

                if (peer == nullptr
                    || ! captureX11Window ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), width,
                                           height, pixels))
                    return false;

                size_t background = 0;
                for (auto p : pixels)
                    background += (p & 0xffffffu) == 0x292d2fu ? 1 : 0;

                return background > pixels.size() / 3;
            });
        }

        /** A point of the editor's 820 x 512 design, on the screen. */
        juce::Point<int> onScreen (juce::Point<float> design) const
        {
            const auto scale = (float) editor->getWidth() / 820.0f;
            return editor->localPointToGlobal ((design * scale).roundToInt());
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    // The Release knob's centre in the design: its unit at (127, 316) of the
    // panel, which lies 68 below the window's top; the knob 12 into its unit.
    const juce::Point<float> releaseKnobCentre { 127.0f + 38.5f, 68.0f + 316.0f + 12.0f + 38.5f };

    // The level widgets' sliders and the Link button between them, in the
    // design: the panel lies 68 below the window's top; the Headroom widget at
    // (50, 20) of it and the Ceiling widget at (180, 20), 100 x 240 each, a
    // slider over the top 216 of each from 6 down; Link at (149, 240), 35 x 35.
    const juce::Point<float> headroomSliderCentre { 50.0f + 50.0f, 68.0f + 20.0f + 6.0f + 108.0f };
    const juce::Point<float> ceilingSliderCentre { 180.0f + 50.0f, 68.0f + 20.0f + 6.0f + 108.0f };
    const juce::Point<float> linkButtonCentre { 149.0f + 17.5f, 68.0f + 240.0f + 17.5f };
    // The Headroom widget's number box: 60 x 15, centred at the widget's foot.
    const juce::Point<float> headroomBoxCentre { 50.0f + 50.0f, 68.0f + 20.0f + 240.0f - 7.5f };
    // The Drive unit's number box, shown while the pointer is over the unit:
    // the unit at (410, 316) of the panel, the box 65 x 14 at (6, 2) of it.
    const juce::Point<float> driveBoxCentre { 410.0f + 6.0f + 32.5f, 68.0f + 316.0f + 2.0f + 7.0f };

    void moveAndPump (juce::Point<int> p)
    {
        moveX11Pointer (p.x, p.y);
        testing_support::pumpMessages (30);
    }

    /** One click of the X pointer at a point of the design, without a drag:
        it gives a number box the keyboard focus. */
    bool clickAt (const ShownEditor& shown, juce::Point<float> design)
    {
        moveAndPump (shown.onScreen (design));
        return pressX11Button (true) && pressX11Button (false);
    }

    /** Headroom and Ceiling run from -36 to 0 dB, linearly. */
    float levelValue (float db) { return (db + 36.0f) / 36.0f; }

    /** The built bundle, loaded as a host loads it, with Headroom and Ceiling
        set as a host sets them. */
    struct LevelledPlugin
    {
        LevelledPlugin (float headroomDb, float ceilingDb)
            : plugin ((ignoreX11Errors(), loadBuiltPlugin (48000.0, 512))),
              headroom (hostParameter (*plugin, "Headroom")),
              ceiling (hostParameter (*plugin, "Ceiling"))
        {
            headroom.setValueNotifyingHost (levelValue (headroomDb));
            ceiling.setValueNotifyingHost (levelValue (ceilingDb));
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
        juce::AudioProcessorParameter& headroom;
        juce::AudioProcessorParameter& ceiling;
    };
} // namespace

TEST (Vst3EditorGestures, ClosingTheEditorMidDragEndsTheKnobsGesture)
{
    ignoreX11Errors();
    auto plugin = loadBuiltPlugin (48000.0, 512);
    auto& release = hostParameter (*plugin, "Release");

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.waitUntilDrawn());

    testing_support::GestureLog log (release);
    const auto start = shown.onScreen (releaseKnobCentre);
    moveAndPump (start);
    ASSERT_TRUE (pressX11Button (true));

    for (int step = 1; step <= 3; ++step)
        moveAndPump (start.translated (0, -8 * step));

    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&log] { return log.count ("change") >= 3; })) << log.text();
    EXPECT_EQ (log.count ("begin"), 1) << log.text();

    // Closed with the button still held, as a host closes its plug-in window.
    shown.editor.reset();
    testing_support::pumpMessages (100);
    pressX11Button (false);
    testing_support::pumpMessagesUntil ([&log] { return log.balanced(); });

    std::cout << "host log: " << log.text() << std::endl;
    EXPECT_TRUE (log.balanced()) << log.text();
    EXPECT_FALSE (log.changeOutsideGestures()) << log.text();
}

TEST (Vst3EditorGestures, DoubleClickOnAKnobResetsItInsideOneGesture)
{
    ignoreX11Errors();
    auto plugin = loadBuiltPlugin (48000.0, 512);
    auto& release = hostParameter (*plugin, "Release");
    release.setValueNotifyingHost (0.5f);

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.waitUntilDrawn());

    testing_support::GestureLog log (release);
    const auto centre = shown.onScreen (releaseKnobCentre);
    moveAndPump (centre);

    // The X server stamps each event with its own time, so the four reach the
    // plug-in as a double-click however late it reads them.
    for (bool down : { true, false, true, false })
        ASSERT_TRUE (pressX11Button (down));

    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&log] { return log.count ("change") >= 1 && log.balanced(); })) << log.text();

    std::cout << "host log: " << log.text() << std::endl;
    EXPECT_NEAR (release.getValue(), release.getDefaultValue(), 1.0e-4f);
    EXPECT_TRUE (log.balanced()) << log.text();
    EXPECT_FALSE (log.changeOutsideGestures()) << log.text();
    EXPECT_EQ (log.gesturesWithChanges(), 1) << log.text();

    shown.editor.reset();
    testing_support::pumpMessages (50);
}

TEST (Vst3EditorGestures, LinkUndoneOrRedoneUnderAHeldLevelSliderKeepsItsGesturesPaired)
{
    struct Row
    {
        const char* name;
        bool redo; // else: Link on, dragged, then Ctrl+Z twice (the drag so far, and Link)
        juce::Point<float> slider;
    };

    const Row rows[] = {
        { "Ceiling held, Link undone", false, ceilingSliderCentre },
        { "Headroom held, Link redone", true, headroomSliderCentre },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        LevelledPlugin levelled (-18.0f, -9.0f);
        auto& plugin = levelled.plugin;
        auto& headroom = levelled.headroom;
        auto& ceiling = levelled.ceiling;
        // Taking the state hands the values to the plug-in and has it file them
        // with its undo manager now, not into the Link click's undo step.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);

        const auto headroomIs = [&headroom] (float db) {
            return testing_support::pumpMessagesUntil ([&] { return std::abs (headroom.getValue() - levelValue (db)) < 1.0e-4f; });
        };

        ShownEditor shown (*plugin);
        ASSERT_NE (shown.editor, nullptr);
        ASSERT_TRUE (shown.waitUntilDrawn());

        // Link on: Headroom takes Ceiling's value.
        moveAndPump (shown.onScreen (linkButtonCentre));
        ASSERT_TRUE (pressX11Button (true));
        ASSERT_TRUE (pressX11Button (false));
        ASSERT_TRUE (headroomIs (-9.0f)) << "Link on";

        if (row.redo)
        {
            ASSERT_TRUE (typeX11Key ("z", true, false));
            ASSERT_TRUE (headroomIs (-18.0f)) << "Link undone";
        }

        testing_support::GestureLog headroomLog (headroom);
        testing_support::GestureLog ceilingLog (ceiling);
        const auto start = shown.onScreen (row.slider);
        int distance = 0;
        // Two moves, each of which changes Ceiling: once both changes have come,
        // the plug-in has taken every move so far.
        const auto dragOn = [&] {
            const auto changes = ceilingLog.count ("change");

            for (int i = 0; i < 2; ++i)
                moveAndPump (start.translated (0, distance += 8));

            return testing_support::pumpMessagesUntil ([&] { return ceilingLog.count ("change") >= changes + 2; });
        };

        // Let go however the row ends: a button left down would reach the next test.
        struct HeldButton
        {
            HeldButton() : held (pressX11Button (true)) {}
            ~HeldButton() { release(); }
            bool release() { return std::exchange (held, false) && pressX11Button (false); }
            bool held;
        };

        moveAndPump (start);
        HeldButton button;
        ASSERT_TRUE (button.held);

        if (row.redo)
        {
            // The press alone changes nothing, so the redo is still there.
            ASSERT_TRUE (typeX11Key ("z", true, true));
            ASSERT_TRUE (headroomIs (-9.0f)) << "Link redone";
        }
        else
        {
            ASSERT_TRUE (dragOn()) << ceilingLog.text();
            // As a host's autosave would: the drag so far is filed with the
            // plug-in's undo manager now, so the first Ctrl+Z takes back all of
            // it and the second the Link click.
            plugin->getStateInformation (state);
            ASSERT_TRUE (typeX11Key ("z", true, false));
            ASSERT_TRUE (typeX11Key ("z", true, false));
            ASSERT_TRUE (headroomIs (-18.0f)) << "Link undone";
        }

        EXPECT_TRUE (dragOn()) << "the drag goes on moving Ceiling: " << ceilingLog.text();
        // The release ends a gesture on Ceiling, paired or not.
        const auto endsBefore = ceilingLog.count ("end");
        ASSERT_TRUE (button.release());
        EXPECT_TRUE (testing_support::pumpMessagesUntil ([&] { return ceilingLog.count ("end") > endsBefore; }))
            << "the release reached the plug-in: " << ceilingLog.text();

        std::cout << "host log, Ceiling: " << ceilingLog.text() << "; Headroom: " << headroomLog.text() << std::endl;
        // Ceiling is what the held slider drives from the undo or redo on;
        // Headroom, while linked, follows it outside any gesture.
        EXPECT_TRUE (ceilingLog.balanced()) << ceilingLog.text();
        EXPECT_FALSE (ceilingLog.changeOutsideGestures()) << ceilingLog.text();
        EXPECT_TRUE (headroomLog.balanced()) << headroomLog.text();

        shown.editor.reset();
        testing_support::pumpMessages (50);
    }
}

TEST (Vst3EditorKeyboard, TabAndShiftTabThroughTheWindowChangeNoParameter)
{
    // Tab opens a number box's editor empty, and leaving it used to commit
    // that empty text as 0 dB: the host heard Headroom and Ceiling jump to 0.
    LevelledPlugin levelled (-10.8f, -7.2f);
    auto& plugin = levelled.plugin;
    auto& headroom = levelled.headroom;
    auto& ceiling = levelled.ceiling;

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.waitUntilDrawn());

    std::vector<std::unique_ptr<testing_support::GestureLog>> logs;
    for (auto* parameter : plugin->getParameters())
        logs.push_back (std::make_unique<testing_support::GestureLog> (*parameter));

    const auto heard = [&logs, &plugin] {
        juce::StringArray lines;
        for (size_t i = 0; i < logs.size(); ++i)
            if (! logs[i]->events.isEmpty())
                lines.add (plugin->getParameters()[(int) i]->getName (100) + ": " + logs[i]->text());
        return lines.joinIntoString ("; ");
    };

    // One click, no drag: the box takes the keyboard focus. The two clicks
    // lie 30 apart, so that however fast the keys between them go, they never
    // make a double-click (which resets the value).
    const auto clickHeadroomBox = [&shown] (float offset) { return clickAt (shown, headroomBoxCentre.translated (offset, 0.0f)); };

    ASSERT_TRUE (clickHeadroomBox (-15.0f));
    testing_support::pumpMessages (50);

    for (const auto shift : { false, true })
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE (typeX11Key ("Tab", false, shift));

    // A typed entry in the box, clicked again, is the sign that every key
    // before it has been taken (the X server delivers them in order), and
    // shows that a Tab-opened editor still takes a number. Escape first closes
    // the editor that the walk may have ended in, which would take the click
    // for its own end.
    ASSERT_TRUE (typeX11Key ("Escape", false, false));
    ASSERT_TRUE (clickHeadroomBox (15.0f));

    for (const auto* key : { "Tab", "minus", "6", "Return" })
        ASSERT_TRUE (typeX11Key (key, false, false));

    auto& headroomLog = *logs[(size_t) plugin->getParameters().indexOf (&headroom)];
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return std::abs (headroom.getValue() - levelValue (-6.0f)) < 1.0e-4f; }))
        << "the entry reached Headroom: " << heard() << ", Headroom " << headroom.getCurrentValueAsText();
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return headroomLog.balanced(); })) << heard();

    std::cout << "host log: " << heard() << std::endl;
    // Of each click, the host may hear an empty gesture; of the walk,
    // nothing; of the entry, one change inside one gesture.
    EXPECT_EQ (headroomLog.count ("change"), 1) << heard();
    EXPECT_FALSE (headroomLog.changeOutsideGestures()) << heard();
    EXPECT_NEAR (ceiling.getValue(), levelValue (-7.2f), 1.0e-4f);

    for (auto& log : logs)
        if (log.get() != &headroomLog)
            EXPECT_EQ (log->text(), "") << heard();

    shown.editor.reset();
    testing_support::pumpMessages (50);
}

TEST (Vst3EditorKeyboard, ASlipOfAKeyEntersNothingAndALeadingPointEntersItsNumber)
{
    // "--6" used to read as 0, the top of Headroom's range; "." opened no
    // entry, so ".5" entered 5 on Drive, clamped to its maximum of 1.
    LevelledPlugin levelled (-10.8f, -7.2f);
    auto& plugin = levelled.plugin;
    auto& headroom = levelled.headroom;
    auto& drive = hostParameter (*plugin, "Saturation");
    drive.setValueNotifyingHost (0.12f);

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    ASSERT_TRUE (shown.waitUntilDrawn());

    testing_support::GestureLog headroomLog (headroom);
    testing_support::GestureLog driveLog (drive);

    ASSERT_TRUE (clickAt (shown, headroomBoxCentre));
    testing_support::pumpMessages (50);

    for (const auto* key : { "minus", "minus", "6", "Return" })
        ASSERT_TRUE (typeX11Key (key, false, false));

    // The X server delivers keys in order: once the Drive entry has arrived,
    // so has every Headroom key before it.
    ASSERT_TRUE (clickAt (shown, driveBoxCentre));
    testing_support::pumpMessages (50);

    for (const auto* key : { "period", "5", "Return" })
        ASSERT_TRUE (typeX11Key (key, false, false));

    EXPECT_TRUE (testing_support::pumpMessagesUntil ([&] { return driveLog.count ("change") > 0 && driveLog.balanced(); }))
        << "Saturation: " << driveLog.text();
    std::cout << "host log, Headroom: " << headroomLog.text() << "; Saturation: " << driveLog.text() << std::endl;

    EXPECT_NEAR (drive.getValue(), 0.5f, 1.0e-4f) << drive.getCurrentValueAsText();
    EXPECT_EQ (driveLog.count ("change"), 1) << driveLog.text();
    EXPECT_FALSE (driveLog.changeOutsideGestures()) << driveLog.text();

    // Of the click, the host may hear an empty gesture; of the slip, nothing.
    EXPECT_NEAR (headroom.getValue(), levelValue (-10.8f), 1.0e-4f) << headroom.getCurrentValueAsText();
    EXPECT_EQ (headroomLog.count ("change"), 0) << headroomLog.text();
    EXPECT_TRUE (headroomLog.balanced()) << headroomLog.text();

    shown.editor.reset();
    testing_support::pumpMessages (50);
}
