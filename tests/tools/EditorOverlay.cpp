/*
 * Drives a live plug-in editor into the states a capture needs: a preset saved and reloaded,
 * Ceiling lowered and Link clicked, or the About box or a menu opened. Each method returns without
 * effect when its option is unset or the editor is not the plug-in's own, and pumps the message
 * loop between steps so the editor reacts before the next one. screenWindow gives the X root
 * window for captures that must include popup windows.
 */
#include "EditorOverlay.h"

#include "editor/VoduveroDAVE11AudioProcessorEditor.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

#include <X11/Xlib.h>

namespace
{
    // Yields null for any other editor type, which every caller treats as nothing to do.
    VoduveroDAVE11AudioProcessorEditor* ours (juce::AudioProcessorEditor& editor)
    {
        return dynamic_cast<VoduveroDAVE11AudioProcessorEditor*> (&editor);
    }

    void runFor (int milliseconds)
    {
        // Blocks the calling thread while dispatching queued messages for the given time.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
} // namespace

void EditorOverlay::loadPreset (juce::AudioProcessorEditor& editor) const
{
    auto* processor = dynamic_cast<VoduveroDAVE11AudioProcessor*> (&editor.processor);

    if (presetPath.isEmpty() || processor == nullptr)
        return;

    auto& presets = *processor->getCore()->presetManager;
    const auto file = presets.getRootFolder().getChildFile (presetPath);
    // Folders come first so a nested path under the root can be created; savePreset then writes
    // the current state into the file and loadPreset makes it the loaded preset.
    file.getParentDirectory().createDirectory();
    file.create();
    presets.savePreset (file);
    presets.loadPreset (file);
}

void EditorOverlay::linkLevels (juce::AudioProcessorEditor& editor) const
{
    auto* tolvane = ours (editor);

    if (! link || tolvane == nullptr)
        return;

    for (auto* parameter : editor.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID == "Ceiling")
            ranged->setValueNotifyingHost (ranged->convertTo0to1 (-3.0f));

    // Lets the parameter change reach the editor before Link is clicked; the later wait lets the
    // click take effect.
    runFor (50);
    tolvane->getMainWindow().getMainPanel().getLinkButton().triggerClick();
    runFor (100);
}

void EditorOverlay::openPopup (juce::AudioProcessorEditor& editor) const
{
    auto* tolvane = ours (editor);

    if (open.isEmpty() || tolvane == nullptr)
        return;

    auto& window = tolvane->getMainWindow();

    // A menu closes itself when no window of the process has the focus, and
    // without a window manager nothing hands it out: take it first.
    editor.toFront (true);
    window.grabKeyboardFocus();
    runFor (100);

    const auto clickOn = [&] (juce::Button& button) {
        // The main menu opens where the mouse is: on the button, as after a click.
        const auto centre = button.getScreenBounds().getCentre().toFloat();
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (centre);
        runFor (50);
        button.triggerClick();
    };

    if (open == "about")
        window.getAboutBox().showOver (window); // what a click on the logo does
    else if (open == "menu")
        clickOn (window.getMenuButton());
    else if (open == "presets")
        clickOn (window.getPresetBar().getNameButton());

    // Gives the opened window time to appear and paint before the capture.
    runFor (300);
}

unsigned long EditorOverlay::screenWindow()
{
    // nullptr opens the display named by the DISPLAY environment variable; without one, 0 is
    // returned.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 0;

    // The root window belongs to the X server, so its id stays usable after this connection
    // closes.
    const auto root = (unsigned long) DefaultRootWindow (display);
    XCloseDisplay (display);
    return root;
}
