#include "MainWindow.h"

#include "ColourPalette.h"
#include "EmbeddedResources.h"
#include "VoduveroDAVE11AudioProcessorEditor.h"
#include "processor/ProcessorCore.h"
#include "processor/VoduveroDAVE11AudioProcessor.h"

namespace
{
    juce::PropertiesFile::Options settingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Tolvane";
        options.filenameSuffix = ".settings";
        options.folderName = "Brenmoor Audio";
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }
} // namespace

MainWindow::MainWindow (ProcessorCore& processorCore)
    : core (&processorCore)
    , mainPanel (processorCore, processorCore.valueTreeHandler->apvts, infoLine, *this)
{
    lookAndFeel.setDefaultSansSerifTypeface (EmbeddedResources::getTypeface());
    settings.setStorageParameters (settingsOptions());

    setOpaque (true);
    setWantsKeyboardFocus (true);
    setLookAndFeel (&lookAndFeel);
    // Every window that opens becomes the process-wide default, so pop-ups and
    // alert boxes without a parent draw in our style. With two editors open the
    // later one's look-and-feel is the default; when that editor closes, JUCE
    // falls back to its own default and the earlier editor's pop-ups draw in
    // JUCE's style, while its window keeps its own look-and-feel.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    presetBar = std::make_unique<PresetComponentSimple> (*processorCore.presetManager, this);

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (*presetBar);
    addAndMakeVisible (aboutButton);

    aboutButton.getAboutBox().setDescription (AboutComponent::productDescription);

    // Built, never shown: nothing gives it a text.
    presetBar->addChildComponent (infoLine);

    commandManager.registerAllCommandsForTarget (this);
    addKeyListener (commandManager.getKeyMappings());


    startTimer (16);

    menuButton = ToggleControl::createMenuButton (Palette::accentColour);
    addAndMakeVisible (*menuButton);
    menuButton->onClick = [this] { showMainMenu(); };

    applyStoredPalette();
    repaint();
}

MainWindow::~MainWindow()
{
    stopTimer();
    removeKeyListener (commandManager.getKeyMappings());
    setLookAndFeel (nullptr);

    // JUCE would fall back to its own default anyway (it holds the default
    // weakly); letting go of it first keeps its dangling-reference check quiet.
    if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == &lookAndFeel)
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void MainWindow::applyStoredPalette()
{
    const auto index = settings.getUserSettings()->getValue (paletteKey, {}).getIntValue();

    if (index < 0)
        return;

    // Applied directly, never through the main menu's handler: a stored number
    // must not be able to reach a menu item that opens a link or a box.
    Palette::setPalette (index);
    paletteApplied (index);
}

void MainWindow::showMainMenu()
{
    MainMenu::show (*this);
}

float MainWindow::getUiScale()
{
    return core->uiScale;
}

void MainWindow::setUiScale (float scale)
{
    core->uiScale = scale;
}

juce::Component* MainWindow::getEditorForDefaultSize()
{
    return dynamic_cast<VoduveroDAVE11AudioProcessorEditor*> (core->getProcessor().getActiveEditor());
}

void MainWindow::paletteApplied (int paletteIndex)
{
    auto* userSettings = settings.getUserSettings();
    userSettings->setValue (paletteKey, paletteIndex);
    // Written at once (under the file's own lock), not after the usual delay:
    // an editor opened next must find the palette the user chose.
    userSettings->saveIfNeeded();
    repaint();
}

//==============================================================================
MainWindow::AboutButton::AboutButton (MainWindow& ownerWindow)
    : owner (&ownerWindow)
    , logo (AboutComponent::createLogo())
{
    setOpaque (true);
}

MainWindow::AboutButton::~AboutButton()
{
    // The logo goes before the box, the reverse of how they were made.
    logo.reset();
}

void MainWindow::AboutButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void MainWindow::AboutButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void MainWindow::AboutButton::mouseDown (const juce::MouseEvent&)
{
    aboutBox.showOver (*owner);
    // The box now covers the button, which would otherwise stay lit until
    // the mouse moves again.
    hovered = false;
    repaint();
}

void MainWindow::AboutButton::paint (juce::Graphics& g)
{
    AboutComponent::paintLogoButton (g, getWidth(), getHeight(), logo.get(), hovered);
}

void MainWindow::AboutButton::resized()
{
    aboutBox.setBounds (owner->getLocalBounds());
}

//==============================================================================
void MainWindow::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (22.0f);
    g.drawFittedText ("Tolvane",
                      juce::Rectangle<int> (menuButton->getRight() + 20, aboutButton.getY(),
                                            aboutButton.getWidth(), aboutButton.getHeight()),
                      juce::Justification::left, 1);
}

void MainWindow::resized()
{
    const auto w = getWidth();

    presetBar->setBounds (w / 2 - 174, 5, 348, 50);
    mainPanel.setBounds (0, presetBar->getBottom() + 13, w, 470);
    aboutButton.setBounds (w - 160, 9, 150, 48);
    infoLine.setBounds (0, 0, presetBar->getWidth(), presetBar->getHeight());
    menuButton->setBounds (w - aboutButton.getWidth() - aboutButton.getX(),
                           aboutButton.getY() + aboutButton.getHeight() / 2 - 20, 40, 40);
}

//==============================================================================
void MainWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (undoCommand, redoCommand);
}

void MainWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == undoCommand)
    {
        result.setInfo ("Undo", "Undo last operation", "Menu", 0);
        result.addDefaultKeypress ('z', juce::ModifierKeys::ctrlModifier);
    }
    else if (commandID == redoCommand)
    {
        result.setInfo ("Redo", "Redo last operation", "Menu", 0);
        result.addDefaultKeypress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    }
}

bool MainWindow::perform (const InvocationInfo& info)
{
    auto& undoManager = core->valueTreeHandler->undoManager;

    if (info.commandID == undoCommand)
    {
        undoManager.undo();
        return true;
    }

    if (info.commandID == redoCommand)
    {
        undoManager.redo();
        return true;
    }

    return false;
}

//==============================================================================
void MainWindow::timerCallback()
{
    mainPanel.updateMeters();

    // Exchanged, not read then cleared: a restore that lands between the two
    // would otherwise be lost and its repaint never happen.
    if (core->stateRestored.exchange (false))
        repaint();
}
