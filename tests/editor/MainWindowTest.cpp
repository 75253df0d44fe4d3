#include "WindowTestSupport.h"

#include "EditorTestSupport.h"
#include "editor/ColourPalette.h"
#include "LinkRecorder.h"
#include "RepaintRecorder.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using namespace window_testing;

namespace
{
    juce::String boundsText (juce::Rectangle<int> r) { return r.toString(); }

    /** The size that JUCE 7.0.5's VST3 wrapper (checkSizeConstraint, content
        scale 1) makes of a size the host offers for an editor with a fixed
        proportion: the same single-precision steps, in the same order. */
    juce::Rectangle<int> vst3WrapperConstrained (juce::AudioProcessorEditor& editor, juce::Rectangle<int> offered)
    {
        const auto* constrainer = editor.getConstrainer();
        if (constrainer == nullptr)
            return offered;

        const auto minW = (float) constrainer->getMinimumWidth();
        const auto maxW = (float) constrainer->getMaximumWidth();
        const auto minH = (float) constrainer->getMinimumHeight();
        const auto maxH = (float) constrainer->getMaximumHeight();

        auto width = juce::jlimit (minW, maxW, (float) offered.getWidth());
        auto height = juce::jlimit (minH, maxH, (float) offered.getHeight());
        const auto aspectRatio = (float) constrainer->getFixedAspectRatio();

        if (aspectRatio != 0.0f)
        {
            if (width / height > aspectRatio)
            {
                width = height * aspectRatio;

                if (width > maxW || width < minW)
                {
                    width = juce::jlimit (minW, maxW, width);
                    height = width / aspectRatio;
                }
            }
            else
            {
                height = width / aspectRatio;

                if (height > maxH || height < minH)
                {
                    height = juce::jlimit (minH, maxH, height);
                    width = height * aspectRatio;
                }
            }
        }

        const auto container = juce::Rectangle<float> (width, height).getSmallestIntegerContainer();
        return { juce::roundToInt (container.getWidth()), juce::roundToInt (container.getHeight()) };
    }
} // namespace

TEST (MainWindowLayout, ChildrenAtTheLogicalSize)
{
    OpenEditor e;
    auto& w = e.window();

    struct Row
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    const Row rows[] = {
        { "presetBar", &w.getPresetBar(), { 236, 5, 348, 50 } },
        { "mainPanel", &w.getMainPanel(), { 0, 68, 820, 470 } },
        { "aboutButton", &w.getAboutButton(), { 660, 9, 150, 48 } },
        { "infoLine", &w.getInfoLine(), { 0, 0, 348, 50 } },
        { "menuButton", &w.getMenuButton(), { 10, 13, 40, 40 } },
    };

    EXPECT_EQ (boundsText (w.getBounds()), boundsText ({ 0, 0, 820, 512 }));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (boundsText (row.child->getBounds()), boundsText (row.bounds));
    }

    EXPECT_EQ (w.getInfoLine().getParentComponent(), &w.getPresetBar());
    EXPECT_FALSE (w.getInfoLine().isVisible());
    EXPECT_FALSE (w.getMenuButton().getClickingTogglesState());
}

TEST (MainWindowLayout, ScaledByTransformAtOneAndAHalf)
{
    OpenEditor e;
    e.editor->setSize (1230, 768);

    EXPECT_FLOAT_EQ (e.core().uiScale, 1.5f);
    EXPECT_TRUE (e.window().getTransform() == juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (boundsText (e.window().getBounds()), boundsText ({ 0, 0, 820, 512 }));
    EXPECT_EQ (boundsText (e.window().getBoundsInParent()), boundsText ({ 0, 0, 1230, 768 }));

    const auto snapshot = e.editor->createComponentSnapshot (e.editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 1230);
    EXPECT_EQ (snapshot.getHeight(), 768);
    // The scaled window reaches the bottom-right corner: no unpainted strip.
    EXPECT_TRUE (editor_testing::coloursNear (snapshot.getPixelAt (1228, 766), Palette::backgroundColour));
}

TEST (MainWindowLayout, HostResizesAreConstrainedToTheProportionAndLimits)
{
    OpenEditor e;

    struct Row
    {
        juce::Rectangle<int> asked, got;
    };
    const Row rows[] = {
        { { 0, 0, 100, 100 }, { 0, 0, 205, 128 } },
        { { 0, 0, 2000, 300 }, { 0, 0, 1640, 1024 } },
        { { 0, 0, 1230, 10 }, { 0, 0, 1230, 768 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (boundsText (row.asked));
        e.editor->setBoundsConstrained (row.asked);
        EXPECT_EQ (boundsText (e.editor->getBounds()), boundsText (row.got));
        EXPECT_FLOAT_EQ (e.core().uiScale, (float) row.got.getWidth() / 820.0f);
    }
}

TEST (MainWindowLayout, ReopensAtTheLastLegalScale)
{
    OpenEditor e;
    EXPECT_EQ (boundsText (e.editor->getBounds()), boundsText ({ 0, 0, 820, 512 }));

    e.editor->setSize (1230, 768);
    // On their way to a size some hosts pass through 0 x 0 or a huge size;
    // neither may become the size of the next opening.
    e.editor->setSize (0, 0);
    e.editor->setSize (9000, 5620);
    e.close();
    e.open();
    EXPECT_EQ (boundsText (e.editor->getBounds()), boundsText ({ 0, 0, 1230, 768 }));

    // A scale that is not legal, however it got there, opens within the limits.
    struct Row
    {
        float stored;
        int width, height;
    };
    const Row rows[] = { { 0.0f, 205, 128 }, { 0.1f, 205, 128 }, { 7.0f, 1640, 1024 },
                         { std::numeric_limits<float>::quiet_NaN(), 820, 512 }, { 0.5f, 410, 256 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stored);
        e.close();
        e.core().uiScale = row.stored;
        e.open();
        EXPECT_EQ (e.editor->getWidth(), row.width);
        EXPECT_EQ (e.editor->getHeight(), row.height);
    }
}

TEST (MainWindowLayout, ReopensAtEveryLegalWidthAVst3HostLeftItAt)
{
    OpenEditor e;
    const auto reopenedAt = [&e] (bool reallyReopen) {
        if (! reallyReopen)
            return VoduveroDAVE11AudioProcessorEditor::getOpeningBounds (e.core().uiScale);

        e.close();
        e.open();
        return e.editor->getLocalBounds();
    };

    // Every legal width, as a VST3 host leaves it, through the scale that the
    // editor keeps, the size that a new editor takes from it and the wrapper's
    // check of that size; a real reopening for widths that used to come back
    // narrower or shorter and for both limits (opening an editor 1436 times
    // would take minutes).
    const juce::Array<int> reallyReopened { 205, 206, 214, 243, 433, 600, 959, 960, 973, 1100, 1230, 1500, 1640 };
    juce::StringArray drifted;

    for (int width = 205; width <= 1640; ++width)
    {
        // A window taller than the proportion: the wrapper keeps the width and
        // takes the height from it.
        const auto leftAt = vst3WrapperConstrained (*e.editor, { width, width });
        ASSERT_EQ (leftAt.getWidth(), width);
        e.editor->setSize (leftAt.getWidth(), leftAt.getHeight());

        const auto reallyReopen = reallyReopened.contains (width);
        const auto reopened = reopenedAt (reallyReopen);
        const auto shown = vst3WrapperConstrained (*e.editor, reopened);

        if (reopened != leftAt || shown != leftAt)
            drifted.add (leftAt.toString() + " reopened at " + reopened.toString() + ", shown at " + shown.toString()
                         + (reallyReopen ? " (editor)" : ""));
    }

    EXPECT_TRUE (drifted.isEmpty()) << drifted.size() << " widths, among them: "
                                    << juce::StringArray (drifted.begin(), juce::jmin (20, drifted.size())).joinIntoString (", ");
}

TEST (MainWindowLayout, OnlyTheAaxWrapperGetsAResizeCorner)
{
    OpenEditor aax (juce::AudioProcessor::wrapperType_AAX);
    OpenEditor vst3 (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_NE (aax.editor->resizableCorner, nullptr);
    EXPECT_EQ (vst3.editor->resizableCorner, nullptr);
    EXPECT_TRUE (aax.editor->isResizable());
    EXPECT_TRUE (vst3.editor->isResizable());
}

//==============================================================================
TEST (MainWindowPalette, StoredIndexIsReadAsANumberAndNeverReplacedWhenUnknown)
{
    editor_testing::PaletteGuard restorePalette;
    const auto file = settingsFile();

    editor_testing::LinkRecorder links;

    constexpr int noChange = -1;
    struct Row
    {
        const char* stored; // nullptr: no settings file at all
        int applied;        // noChange: the colours stay as they were
        const char* storedAfter; // nullptr: the file is left as it was
    };
    // The text is read as JUCE's getIntValue reads it: leading digits, else 0.
    // An index no palette has is kept for whatever build wrote it.
    const Row rows[] = {
        { nullptr, 0, "0" },          { "3", 3, nullptr },   { "4", 4, nullptr },       { "0", 0, nullptr },
        { "7", noChange, nullptr },   { "101", noChange, nullptr }, { "-2", noChange, nullptr },
        { "abc", 0, "0" },            { "3abc", 3, "3" },    { "", 0, "0" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.stored == nullptr ? "missing" : row.stored);

        file.deleteFile();
        if (row.stored != nullptr)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            juce::XmlElement xml ("PROPERTIES");
            auto* value = xml.createNewChildElement ("VALUE");
            value->setAttribute ("name", MainWindow::paletteKey);
            value->setAttribute ("val", row.stored);
            ASSERT_TRUE (xml.writeTo (file));
            // Older than any write the window could make.
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
        }

        const auto bytesBefore = file.loadFileAsString();
        const auto timeBefore = file.getLastModificationTime();

        // A palette the stored index is not, so that applying it shows.
        const auto previous = row.applied == 1 ? 2 : 1;
        Palette::setPalette (previous);
        {
            OpenEditor e;
            const auto applied = Palette::backgroundColour;
            const auto accent = Palette::accentColour;
            Palette::setPalette (row.applied == noChange ? previous : row.applied);
            EXPECT_EQ (applied, Palette::backgroundColour);
            EXPECT_EQ (accent, Palette::accentColour);
        }

        if (row.storedAfter == nullptr)
        {
            EXPECT_EQ (file.existsAsFile(), row.stored != nullptr);
            EXPECT_EQ (file.loadFileAsString(), bytesBefore);
            EXPECT_EQ (file.getLastModificationTime(), timeBefore);
        }
        else
        {
            const auto xml = juce::parseXML (file);
            ASSERT_NE (xml, nullptr);
            const auto* value = xml->getChildByAttribute ("name", MainWindow::paletteKey);
            ASSERT_NE (value, nullptr);
            EXPECT_EQ (value->getStringAttribute ("val"), row.storedAfter);
        }
    }

    EXPECT_TRUE (links.urls.empty());
    EXPECT_TRUE (links.revealed.empty());
}

//==============================================================================
TEST (MainWindowCommands, UndoAndRedoDescribedWithTheirKeys)
{
    OpenEditor e;
    auto& w = e.window();

    juce::Array<juce::CommandID> ids;
    w.getAllCommands (ids);
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 1, 2 }));
    EXPECT_EQ (w.getNextCommandTarget(), nullptr);

    struct Row
    {
        int id;
        const char* name;
        const char* description;
        juce::KeyPress key;
    };
    const Row rows[] = {
        { 1, "Undo", "Undo last operation", juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0) },
        { 2, "Redo", "Redo last operation",
          juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ApplicationCommandInfo info (row.id);
        w.getCommandInfo (row.id, info);
        EXPECT_EQ (info.shortName, row.name);
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, "Menu");
        EXPECT_EQ (info.flags, 0);
        ASSERT_EQ (info.defaultKeypresses.size(), 1);
        EXPECT_EQ (info.defaultKeypresses[0], row.key);
    }

    juce::ApplicationCommandInfo other (3);
    w.getCommandInfo (3, other);
    EXPECT_TRUE (other.shortName.isEmpty());
    EXPECT_FALSE (w.perform (juce::ApplicationCommandTarget::InvocationInfo (3)));
}

TEST (MainWindowCommands, CtrlZUndoesAndCtrlShiftZRedoesAParameterChange)
{
    OpenEditor e;
    e.showWithFocus();
    ASSERT_TRUE (e.window().hasKeyboardFocus (true));

    auto* drive = e.apvts().getParameter ("Drive");
    const auto before = drive->getValue();
    // The parameter state files the knob's change with the undo manager on its
    // next flush, a timer whose first tick a loaded machine can delay: wait for
    // the change to reach the tree, not for a fixed time.
    e.window().getMainPanel().getKnob ("Drive").knob->setValue (0.8, juce::sendNotificationSync);
    ASSERT_NEAR (drive->getValue(), 0.8f, 1e-6f);
    const auto driveInTree = e.apvts().state.getChildWithProperty ("id", "Drive");
    ASSERT_TRUE (driveInTree.isValid());
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] {
        return std::abs ((float) driveInTree.getProperty ("value") - drive->convertFrom0to1 (0.8f)) < 1e-4f;
    }));

    auto* peer = e.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0);
    const juce::KeyPress ctrlShiftZ ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);

    EXPECT_TRUE (peer->handleKeyPress (ctrlZ));
    EXPECT_NEAR (drive->getValue(), before, 1e-6f);

    EXPECT_TRUE (peer->handleKeyPress (ctrlShiftZ));
    EXPECT_NEAR (drive->getValue(), 0.8f, 1e-6f);

    // Nothing left to redo: the command still reports that it was handled.
    EXPECT_TRUE (e.window().getCommandManager().invokeDirectly (MainWindow::redoCommand, false));
    e.core().valueTreeHandler->undoManager.clearUndoHistory();
    EXPECT_TRUE (e.window().getCommandManager().invokeDirectly (MainWindow::undoCommand, false));
    EXPECT_NEAR (drive->getValue(), 0.8f, 1e-6f);
}

TEST (MainWindowTimer, TicksRepaintOnlyTheMetersUntilAStateIsRestored)
{
    // A transparent probe over the Drive knob, which no meter overlaps: it is
    // painted only when the window repaints more than the meters' areas.
    struct Probe : juce::Component
    {
        Probe() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    };

    OpenEditor e;
    Probe probe;
    auto& panel = e.window().getMainPanel();
    e.window().addAndMakeVisible (probe);
    probe.setBounds (e.window().getLocalArea (&panel, panel.getKnob ("Drive").getBounds()));

    // Meters move only once a block has been processed.
    e.processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
    {
        buffer.setSample (0, i, 0.5f);
        buffer.setSample (1, i, 0.5f);
    }
    e.processor->processBlock (buffer, midi);
    ASSERT_GT (e.core().getInputCopyChannelCount(), 0);

    e.showWithFocus();
    e.core().stateRestored = false;

    // Meter ticks, counted from the history's write index (polled far more
    // often than it wraps).
    auto& display = panel.getHistogram().getDisplay();
    const auto historySize = (int) display.getLevelHistory().size();
    auto lastWrite = display.getLevelWriteIndex();
    int ticks = 0;
    const auto countTicks = [&] {
        const auto write = display.getLevelWriteIndex();
        ticks += (write - lastWrite + historySize) % historySize;
        lastWrite = write;
        return ticks;
    };
    const auto now = [] { return juce::Time::getMillisecondCounterHiRes(); };

    // Showing the window paints it, possibly more than once and, on a loaded
    // machine, late. Count only once the probe has been painted and then left
    // alone for half a second and thirty ticks, so that a starved message loop
    // cannot pass for a settled window.
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return probe.paints > 0; })) << "the window was never painted";
    int paintsSeen = -1, quietSinceTick = 0;
    double quietSinceMs = 0.0;
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] {
        const auto tick = countTicks();
        if (probe.paints != paintsSeen)
        {
            paintsSeen = probe.paints;
            quietSinceTick = tick;
            quietSinceMs = now();
        }
        return tick - quietSinceTick >= 30 && now() - quietSinceMs >= 500.0;
    })) << "the window kept repainting the probe";

    probe.paints = 0;
    const auto firstTick = countTicks();

    // Twenty ticks of meters, none of which reaches the probe.
    ASSERT_TRUE (testing_support::pumpMessagesUntil ([&] { return countTicks() - firstTick >= 20; })) << "the timer stopped";
    EXPECT_EQ (probe.paints, 0);

    // A restored state repaints the whole window at the next tick.
    e.core().stateRestored = true;
    EXPECT_TRUE (testing_support::pumpMessagesUntil ([&] { return probe.paints >= 1; }));
    EXPECT_FALSE (e.core().stateRestored.load());

    e.window().removeChildComponent (&probe);
}

TEST (MainWindowTimer, SilentTicksRepaintNoMeterAndAMovedValueRepaintsItsMeter)
{
    // Windowless: the recorder keeps what each tick marks dirty.
    OpenEditor e;
    auto& window = e.window();
    auto& panel = window.getMainPanel();
    auto& core = e.core();
    auto& recorder = editor_testing::RepaintRecorder::attachTo (window);

    // Silence from the first block on.
    e.processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    e.processor->processBlock (buffer, midi);
    ASSERT_GT (core.getInputCopyChannelCount(), 0);
    core.stateRestored = false;

    // Until the history has scrolled its last non-silent point out of sight.
    for (size_t i = 0; i <= HistogramDisplay::defaultHistorySize; ++i)
        window.timerCallback();

    recorder.clear();

    for (int i = 0; i < 100; ++i)
        window.timerCallback();

    EXPECT_EQ (recorder.getCount(), 0) << "repainted " << recorder.getArea().getBounds().toString();

    // One value at a time, each tick checked on its own.
    struct Row
    {
        const char* name;
        std::function<void()> change;
        juce::Component* meter; // nullptr: nothing repaints
    };

    const Row rows[] = {
        { "a peak still under the silence floor", [&] { core.inputPeakR = 1.0e-6f; }, nullptr },
        { "a left input peak", [&] { core.inputPeakL = 0.5f; }, &panel.getHeadroomMeter().leftMeter },
        { "a right output peak", [&] { core.outputPeakR = 0.25f; }, &panel.getCeilingMeter().rightMeter },
        { "a gain change", [&] { core.gainDb = -3.0f; }, &panel.getCircularMeter() },
        { "an input level for the history", [&] { core.levelDb = -20.0f; }, &panel.getHistogram() },
        { "a true peak", [&] { core.truePeak.peak = 0.5f; }, &panel.getLoudnessWidget() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        row.change();
        recorder.clear();
        window.timerCallback();

        if (row.meter == nullptr)
            EXPECT_EQ (recorder.getCount(), 0) << "repainted " << recorder.getArea().getBounds().toString();
        else
            EXPECT_TRUE (recorder.touches (window.getLocalArea (row.meter, row.meter->getLocalBounds())));
    }
}

TEST (MainWindowLifetime, ReopenedFiftyTimesWhileAudioRuns)
{
    // Under the sanitizer stage this is the leak and use-after-free check of an
    // editor that comes and goes while the audio thread publishes meters.
    OpenEditor e;
    auto& processor = *e.processor;
    processor.prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (running)
        {
            for (int i = 0; i < 512; ++i, phase += 0.13)
            {
                buffer.setSample (0, i, (float) (1.2 * std::sin (phase)));
                buffer.setSample (1, i, (float) (1.2 * std::sin (phase)));
            }
            processor.processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int i = 0; i < 50; ++i)
    {
        e.close();
        e.open();
        ASSERT_NE (e.editor, nullptr);
        testing_support::pumpMessages (20);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 50);

    // The last editor's meters followed the audio: the input is 1.2 (+1.6 dB).
    e.window().timerCallback();
    EXPECT_GT (e.window().getMainPanel().getHeadroomMeter().leftMeter.instantMeter.getValue(), 0.0f);
}
