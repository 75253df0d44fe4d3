#include "PresetBarGallery.h"

#include "editor/ColourPalette.h"
#include "processor/ParameterLayout.h"

namespace
{
    juce::File makeGalleryFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("tolvane-preset-gallery-" + juce::Uuid().toString());
        folder.createDirectory();
        return folder;
    }
} // namespace

PresetBarGallery::PresetBarGallery()
    : folder (makeGalleryFolder())
    , state (processor, &undoManager, "Tolvane", createParameterLayout())
{
    const auto root = folder.getChildFile ("Tolvane");
    presetManager = std::make_unique<PresetManager> (state, &undoManager, root);

    // Written by the manager itself, so they are presets as the plug-in writes them.
    const char* presets[] = {
        "Init Safe.brn",
        "Factory/Mastering/Loud and Clear.brn",
        "Factory/Mastering/Gentle Glue.brn",
        "Factory/Drums/Punch.brn",
        "User/Mix Bus.brn",
        "User/Mixes/Drum Bus Glue.brn",
    };

    for (const auto* path : presets)
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        presetManager->getUserFolder().createDirectory();
        file.create();
        presetManager->savePreset (file);
    }

    presetManager->loadPreset (root.getChildFile ("User/Mixes/Drum Bus Glue.brn"));

    presetBar = std::make_unique<PresetComponentSimple> (*presetManager, this);
    addAndMakeVisible (*presetBar);
    presetBar->timerCallback();

    // Wider than the editor, so that the sub-menus open to the right as they
    // would on a screen, rather than folding back over the menu.
    setWantsKeyboardFocus (true);
    setSize (1100, 512);
}

PresetBarGallery::~PresetBarGallery()
{
    juce::PopupMenu::dismissAllActiveMenus();
    presetBar.reset();
    presetManager.reset();
    folder.deleteRecursively();
}

void PresetBarGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
}

void PresetBarGallery::resized()
{
    // Where the main window puts it in its 820 x 512.
    presetBar->setBounds (820 / 2 - 174, 5, 348, 50);
}

void PresetBarGallery::visibilityChanged()
{
    // The menu opens where the name button is on screen, so only once the window is there.
    if (isShowing())
        startTimer (150);
}

void PresetBarGallery::timerCallback()
{
    // A menu closes itself when no window of the process has the focus, and
    // without a window manager nothing hands it out: take it first.
    if (! hasKeyboardFocus (true))
    {
        toFront (true);
        grabKeyboardFocus();
        return;
    }

    if (menuShown)
    {
        // Over the "User" row, then over the first row of its sub-menu, so
        // that the folder sub-menus and the current preset's mark show too.
        auto mouse = juce::Desktop::getInstance().getMainMouseSource();

        if (hoverStep == 0)
            mouse.setScreenPosition ({ 400.0f, 365.0f });
        else if (hoverStep == 1)
            mouse.setScreenPosition ({ 620.0f, 365.0f });
        else
            stopTimer();

        ++hoverStep;
        return;
    }

    menuShown = true;
    startTimer (250);

    // What a click on the name button does, except that the menu opens inside
    // this window instead of a window of its own, which the capture would miss.
    presetBar->refreshPresetMenu();
    auto& box = presetBar->getPresetMenuBox();
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));

    if (label == nullptr)
        return;

    auto menu = presetBar->getPresetMenu();
    menu.setLookAndFeel (&box.getLookAndFeel());
    menu.showMenuAsync (box.getLookAndFeel().getOptionsForComboBoxPopupMenu (box, *label).withParentComponent (this));
}
