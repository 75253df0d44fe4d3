// The built bundle's editor in a real window of JUCE's VST3 hosting, used with
// the X server's own pointer: what the host hears of a knob's gestures when
// the editor closes in the middle of a drag, and from a double-click.

#include "HostedPlugin.h"
#include "support/GestureLog.h"
#include "support/MessageLoop.h"
#include "tools/X11Pointer.h"
#include "tools/X11WindowCapture.h"

#include <gtest/gtest.h>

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

    void moveAndPump (juce::Point<int> p)
    {
        moveX11Pointer (p.x, p.y);
        testing_support::pumpMessages (30);
    }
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
