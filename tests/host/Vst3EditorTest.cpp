// The built bundle's editor in a real window of JUCE's VST3 hosting, while a
// host thread keeps processing audio: opened, resized, looked at, and closed
// and reopened many times; and reopened after the host resized it to widths
// whose height the wrapper rounds.

#include "HostedPlugin.h"
#include "support/MessageLoop.h"
#include "tools/X11WindowCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace host_testing;

namespace
{
    /** A host's audio thread: a loud sine through the plug-in, block after block. */
    class AudioThread
    {
    public:
        explicit AudioThread (juce::AudioPluginInstance& pluginToRun)
            : plugin (pluginToRun)
            , thread ([this] { run(); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        std::atomic<int> blocks { 0 };
        std::atomic<bool> allFinite { true };

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;

            while (running)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const auto x = (float) (1.4 * std::sin (phase));
                    phase += 2.0 * juce::MathConstants<double>::pi * 997.0 / 48000.0;
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }

                plugin.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            allFinite = false;

                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    void show (juce::Component& editor, int milliseconds)
    {
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        testing_support::pumpMessages (milliseconds);
    }

    /** What the X server shows of the editor's window. */
    juce::Image capture (juce::Component& editor)
    {
        auto* peer = editor.getPeer();
        if (peer == nullptr)
            return {};

        std::vector<std::uint32_t> pixels;
        const auto w = editor.getWidth();
        const auto h = editor.getHeight();
        if (! captureX11Window ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(), w, h, pixels))
            return {};

        juce::Image image (juce::Image::RGB, w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * w + x)]));
        return image;
    }

    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
               && std::abs (a.getBlue() - b.getBlue()) <= 3;
    }
} // namespace

TEST (Vst3Editor, OpensResizesAndReopensWhileAudioRuns)
{
    // Xvfb has no window manager: JUCE's window set-up draws harmless X errors.
    ignoreX11Errors();

    auto plugin = loadBuiltPlugin (48000.0, 512);
    AudioThread audio (*plugin);
    testing_support::pumpMessages (100);

    // Opening the editor changes no parameter: the host's values before and after.
    juce::Array<float> before;
    for (auto* parameter : plugin->getParameters())
        before.add (parameter->getValue());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 512);
    show (*editor, 600);

    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (plugin->getParameters()[i]->getValue(), before[i]) << plugin->getParameters()[i]->getName (100);

    editor->setSize (1230, 768);
    testing_support::pumpMessages (600);
    ASSERT_EQ (editor->getWidth(), 1230);
    ASSERT_EQ (editor->getHeight(), 768);

    const auto screenshot = capture (*editor);
    ASSERT_TRUE (screenshot.isValid());
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vst3-editor-1230x768.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (screenshot, out);
    }

    // The plug-in drew its whole face at the new size: the background of its
    // default palette across most of the window, the product name's white at
    // the scaled title, and the meters' green from the audio.
    int background = 0, white = 0, green = 0;
    for (int y = 0; y < screenshot.getHeight(); y += 2)
        for (int x = 0; x < screenshot.getWidth(); x += 2)
        {
            const auto c = screenshot.getPixelAt (x, y);
            background += near (c, juce::Colour (0xff292d2f)) ? 1 : 0;
            white += c.getBrightness() > 0.95f ? 1 : 0;
            green += (c.getGreen() > 100 && c.getRed() < 40 && c.getBlue() < 40) ? 1 : 0;
        }
    const auto samples = (screenshot.getWidth() / 2) * (screenshot.getHeight() / 2);
    EXPECT_GT (background, samples / 3);
    EXPECT_GT (white, 100);
    EXPECT_GT (green, 1000);
    // The title at (70, 9, 150, 48) of 820 x 512, scaled by 1.5.
    bool titleDrawn = false;
    for (int y = 14; y < 86 && ! titleDrawn; ++y)
        for (int x = 105; x < 330 && ! titleDrawn; ++x)
            titleDrawn = screenshot.getPixelAt (x, y).getBrightness() > 0.95f;
    EXPECT_TRUE (titleDrawn);

    // Closed and reopened many times while audio runs: it opens at the size it
    // was left at, every time.
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE (i);
        editor.reset();
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        show (*editor, 20);
        EXPECT_EQ (editor->getWidth(), 1230);
        EXPECT_EQ (editor->getHeight(), 768);
    }

    testing_support::pumpMessages (100);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ (plugin->getParameters()[i]->getValue(), before[i]) << plugin->getParameters()[i]->getName (100);

    editor.reset();
    testing_support::pumpMessages (50);
    audio.stop();
    EXPECT_GT (audio.blocks.load(), 100);
    EXPECT_TRUE (audio.allFinite.load());
}

TEST (Vst3Editor, ReopensAtTheSizeTheHostLeftIt)
{
    ignoreX11Errors();

    auto plugin = loadBuiltPlugin (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    show (*editor, 100);

    // The wrapper keeps the plug-in's 820 : 512 in single precision: the size
    // it gives each width has the smallest height whose proportion is not
    // above that. Opened at the height in proportion truncated, 600, 959,
    // 1100 and 206 came back a pixel narrower and 1500 and 960 a pixel
    // shorter; then scale 1.5, both limits and the default size.
    struct Row
    {
        int width, height;
    };
    const Row rows[] = { { 600, 375 }, { 959, 599 }, { 1100, 687 }, { 1500, 937 }, { 206, 129 },
                         { 960, 600 }, { 1230, 768 }, { 1640, 1024 }, { 205, 128 }, { 820, 512 } };

    const auto sizeOf = [] (const juce::Component& c) { return juce::String (c.getWidth()) + " x " + juce::String (c.getHeight()); };

    for (const auto& row : rows)
    {
        const auto expected = juce::String (row.width) + " x " + juce::String (row.height);
        SCOPED_TRACE (expected);

        // A window taller than the proportion: the wrapper keeps the width
        // the host asked for and takes the height from it.
        editor->setSize (row.width, row.width);
        ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return sizeOf (*editor) == expected; }))
            << "the host's window is " << sizeOf (*editor);

        editor.reset();
        editor.reset (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        show (*editor, 20);
        EXPECT_EQ (sizeOf (*editor), expected);
    }

    editor.reset();
    testing_support::pumpMessages (50);
}
