// The About button and the main menu in a real editor on the (virtual) screen:
// clicks go through the X peer as a user's would, menu items are picked in the
// open popup through its own press action.

#include "WindowTestSupport.h"

#include "EditorTestSupport.h"
#include "LinkRecorder.h"
#include "editor/AboutComponent.h"
#include "editor/ColourPalette.h"
#include "editor/MainMenu.h"

#include <climits>
#include <typeinfo>
#include <vector>

using namespace window_testing;

namespace
{
    using Source = juce::MouseInputSource;

    // Converts a point in the main window's logical coordinates into the editor's coordinates,
    // which carry the window's scale, and hands it to the peer as a raw mouse event. For example,
    // at scale 1.5 the window point (400, 300) reaches the peer as (600, 450). A button modifier
    // in mods makes the event a press or a drag, and empty mods make it a move or a release.
    void sendMouse (VoduveroDAVE11AudioProcessorEditor& editor, juce::Point<int> inWindow, juce::ModifierKeys mods)
    {
        auto* peer = editor.getPeer();
        // A fatal assertion here returns only from this helper, so the calling test goes on, but
        // the failure is still reported.
        ASSERT_NE (peer, nullptr) << "the editor is not on the screen";

        // Window coordinates through the editor's scale to the peer's.
        const auto at = editor.getLocalPoint (&editor.getMainWindow(), inWindow).toFloat();
        // Static, so it is set once and then shared by every call in the process; timestamps keep
        // rising across tests as well as within one.
        static juce::int64 time = juce::Time::currentTimeMillis();
        // Far apart in time, so no two clicks make a double-click.
        time += 1000;
        peer->handleMouseEvent (Source::InputSourceType::mouse, at, mods, Source::defaultPressure,
                                Source::defaultOrientation, time);
    }

    void moveTo (OpenEditor& e, juce::Point<int> inWindow)
    {
        // No button is held, so the peer treats this as hovering, which is what updates a button's
        // hover state.
        sendMouse (*e.editor, inWindow, {});
    }

    // The move comes first so the pointer is over the target before the press, as a real pointer
    // would be. The 50 ms pump after the release lets callbacks posted by the click run before the
    // caller checks anything.
    void clickAt (OpenEditor& e, juce::Point<int> inWindow)
    {
        moveTo (e, inWindow);
        sendMouse (*e.editor, inWindow, juce::ModifierKeys::leftButtonModifier);
        sendMouse (*e.editor, inWindow, {});
        testing_support::pumpMessages (50);
    }

    // Returns the first visible desktop component named "menu", or nullptr when no popup is
    // showing.
    juce::Component* findOpenMenu()
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
                return c;

        return nullptr;
    }

    void openMainMenu (OpenEditor& e)
    {
        // The menu button's bounds are already in window coordinates, which is what clickAt
        // expects; the extra pump gives the popup time to appear.
        clickAt (e, e.window().getMenuButton().getBounds().getCentre());
        testing_support::pumpMessages (100);
    }

    void closeMenus()
    {
        // Pumping afterwards lets the dismissal take effect before the next findOpenMenu, and it
        // also runs for tests that never opened a menu.
        juce::PopupMenu::dismissAllActiveMenus();
        testing_support::pumpMessages (100);
    }

    // Both fields take part in equality, so comparing vectors catches a wrong title as well as a
    // wrong enabled state; operator<< marks disabled lines when gtest prints a mismatch.
    struct MenuLine
    {
        juce::String text;
        bool enabled;

        bool operator== (const MenuLine& other) const { return text == other.text && enabled == other.enabled; }
    };

    std::ostream& operator<< (std::ostream& os, const MenuLine& line)
    {
        return os << line.text << (line.enabled ? "" : " (disabled)");
    }

    /** The items the open popup shows; an item that cannot be pressed is disabled. */
    std::vector<MenuLine> linesShownIn (juce::Component& menu)
    {
        // Children with no title, such as separators, are skipped. An item counts as enabled only
        // if its handler offers a press action.
        std::vector<MenuLine> lines;

        // A disabled item is left out of the accessibility tree but keeps its title.
        for (auto* child : menu.getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
                lines.push_back ({ handler->getTitle(), handler->getActions().contains (juce::AccessibilityActionType::press) });

        return lines;
    }

    // Separators are skipped in menu order, so the result lines up with linesShownIn item for
    // item.
    std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuLine> lines;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                lines.push_back ({ it.getItem().text, it.getItem().isEnabled });

        return lines;
    }

    /** Picks an item of the open menu as a user would; false when there is no such item to press. */
    bool choose (const juce::String& text)
    {
        // Matches the exact title and presses the first match. The result is what invoke reports,
        // so a disabled item without a press action gives false, and so does a title that is not
        // found.
        auto* menu = findOpenMenu();

        if (menu == nullptr)
            return false;

        for (auto* child : menu->getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            {
                const auto pressed = handler->getActions().invoke (juce::AccessibilityActionType::press);
                // Gives the menu's result time to reach MainMenu::itemChosen before the caller
                // checks its effect.
                testing_support::pumpMessages (100);
                return pressed;
            }

        return false;
    }

    // dynamic_cast skips every top-level window that is not an AlertWindow.
    juce::AlertWindow* findAlertWindow()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return alert;

        return nullptr;
    }

    /** The About box is shown: over the whole window, above every other child. */
    ::testing::AssertionResult aboutBoxOnTop (MainWindow& window)
    {
        // Each check returns its own failure message, so a failing test tells whether the box had
        // the wrong parent, was hidden, had the wrong bounds or was covered.
        auto& box = window.getAboutBox();

        if (box.getParentComponent() != &window)
            return ::testing::AssertionFailure() << "the box is not the window's child";
        if (! box.isVisible())
            return ::testing::AssertionFailure() << "the box is hidden";
        // 820 x 512 is the window's logical size in its own coordinates, and it stays the same at
        // any editor scale because the scaling is a transform.
        if (box.getBounds() != juce::Rectangle<int> (0, 0, 820, 512))
            return ::testing::AssertionFailure() << "the box covers " << box.getBounds().toString();
        // The tooltip window stays above as JUCE keeps it, but shows only while a tip does.
        for (auto i = window.getIndexOfChildComponent (&box) + 1; i < window.getNumChildComponents(); ++i)
            if (auto* above = window.getChildComponent (i); above->isVisible())
                return ::testing::AssertionFailure() << typeid (*above).name() << " is above the box";

        return ::testing::AssertionSuccess();
    }

    bool aboutBoxShown (MainWindow& window)
    {
        // A looser check than aboutBoxOnTop: the box counts as hidden if it is either invisible or
        // no longer the window's child.
        auto& box = window.getAboutBox();
        return box.isVisible() && box.getParentComponent() == &window;
    }

    void openAt (OpenEditor& e, float scale)
    {
        // The logical size times the scale, truncated: at 1.5 this gives 1230 x 768.
        e.editor->setSize ((int) (820.0f * scale), (int) (512.0f * scale));
        e.showWithFocus();
    }
} // namespace

//==============================================================================
TEST (MainWindowAbout, LogoButtonLaysTheBoxOverTheWindowAndAClickOnTheBoxHidesIt)
{
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        // Created before the editor so that every URL the editor opens in this pass is recorded.
        editor_testing::LinkRecorder links;
        OpenEditor e;
        openAt (e, scale);
        auto& window = e.window();
        auto& button = window.getAboutButton();
        const auto buttonCentre = button.getBounds().getCentre();

        EXPECT_EQ (window.getAboutBox().getDescription(), AboutComponent::productDescription);
        EXPECT_FALSE (aboutBoxShown (window));

        moveTo (e, buttonCentre);
        EXPECT_TRUE (button.isHovered());

        // The box shows on the press, and covers the button from then on.
        sendMouse (*e.editor, buttonCentre, juce::ModifierKeys::leftButtonModifier);
        // The box is checked between press and release, because it must appear on the press alone.
        EXPECT_TRUE (aboutBoxOnTop (window));
        EXPECT_FALSE (button.isHovered()) << "a covered button must not stay lit";
        sendMouse (*e.editor, buttonCentre, {});

        // The link button sits in the box, which lies at the window's origin.
        clickAt (e, window.getAboutBox().getLinkButton().getBounds().getCentre());
        // Exactly one URL: the click on the link opened the home page once and nothing else did.
        ASSERT_EQ (links.urls.size(), 1u);
        EXPECT_EQ (links.urls[0].toString (true), AboutComponent::homePageAddress);
        EXPECT_TRUE (aboutBoxShown (window)) << "the link leaves the box open";

        // A click where the menu button is hits the box, not the button under it.
        clickAt (e, window.getMenuButton().getBounds().getCentre());
        EXPECT_FALSE (aboutBoxShown (window));
        EXPECT_EQ (findOpenMenu(), nullptr);

        clickAt (e, buttonCentre);
        EXPECT_TRUE (aboutBoxOnTop (window)) << "shown again";

        // (400, 300) lies inside the 820 x 512 box, so this click hits the box and hides it.
        clickAt (e, { 400, 300 });
        EXPECT_FALSE (aboutBoxShown (window));

        moveTo (e, buttonCentre);
        moveTo (e, { 400, 300 });
        EXPECT_FALSE (button.isHovered());
        // The clicks after the link click opened no further URL.
        EXPECT_EQ (links.urls.size(), 1u);
        closeMenus();
    }
}

//==============================================================================
TEST (MainWindowMenu, MenuButtonOpensTheBuiltMenuWhoseChoiceReachesTheWindow)
{
    // "Default Size" is offered only once the host has resized the editor.
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        OpenEditor e;
        openAt (e, scale);
        openMainMenu (e);

        auto* menu = findOpenMenu();
        ASSERT_NE (menu, nullptr);
        // The popup must show the items, and their enabled states, that MainMenu::build gives for
        // the same scale.
        EXPECT_EQ (linesShownIn (*menu), linesOf (MainMenu::build (scale)));

        EXPECT_TRUE (choose ("Settings..."));
        EXPECT_EQ (findOpenMenu(), nullptr);
        EXPECT_TRUE (aboutBoxOnTop (e.window()));
        closeMenus();
    }
}

TEST (MainWindowMenu, DefaultSizeRestoresTheLogicalSizeWhereTheEditorIs)
{
    OpenEditor e;
    e.showWithFocus();
    // 1230 / 820 = 1.5, so the editor's scale becomes 1.5; the top-left corner (30, 40) is what
    // must survive the choice.
    e.editor->setBounds (30, 40, 1230, 768);
    testing_support::pumpMessages (100);
    ASSERT_FLOAT_EQ (e.core().uiScale, 1.5f);

    openMainMenu (e);
    ASSERT_TRUE (choose ("Default Size"));

    // Back to the logical size, with the same top-left corner.
    EXPECT_EQ (e.editor->getBounds(), juce::Rectangle<int> (30, 40, 820, 512));
    EXPECT_FLOAT_EQ (e.core().uiScale, 1.0f);
    EXPECT_TRUE (e.window().getTransform().isIdentity());
    closeMenus();
}

TEST (MainWindowMenu, DismissedAndUnknownResultsChangeNothing)
{
    // Restores the palette when the test ends, so a change made here cannot leak into other tests.
    editor_testing::PaletteGuard restorePalette;
    editor_testing::LinkRecorder links;
    const auto file = settingsFile();

    OpenEditor e;
    openAt (e, 1.5f);
    const auto bounds = e.editor->getBounds();
    const auto accent = Palette::accentColour;
    const auto settingsBefore = file.loadFileAsString();

    // Every effect a menu choice could have, from the editor's size and scale to the settings file
    // on disk.
    const auto expectNothingChanged = [&] {
        EXPECT_EQ (e.editor->getBounds(), bounds);
        EXPECT_FLOAT_EQ (e.core().uiScale, 1.5f);
        EXPECT_FALSE (aboutBoxShown (e.window()));
        EXPECT_EQ (findAlertWindow(), nullptr);
        EXPECT_TRUE (links.urls.empty());
        EXPECT_EQ (Palette::accentColour, accent);
        EXPECT_EQ (file.loadFileAsString(), settingsBefore);
    };

    {
        SCOPED_TRACE ("the open menu dismissed");
        openMainMenu (e);
        ASSERT_NE (findOpenMenu(), nullptr);
        closeMenus();
        EXPECT_EQ (findOpenMenu(), nullptr);
        expectNothingChanged();
    }

    // Each value is handed to itemChosen as if the menu had returned it, including 0 and the int
    // extremes.
    for (const auto result : { 0, -1, INT_MIN, 6, 99, 106, INT_MAX })
    {
        SCOPED_TRACE ("result " + std::to_string (result));
        MainMenu::itemChosen (result, &e.window());
        // Pumping lets any asynchronous effect of the call show before the check.
        testing_support::pumpMessages (50);
        expectNothingChanged();
    }
}

// The menu outlives the editor when the host closes it with the menu open.
TEST (MainWindowMenu, ChoicesArrivingAfterTheWindowClosedDoNothing)
{
    for (const auto* item : { "Default Size", "Settings...", "Shortcuts" })
    {
        SCOPED_TRACE (item);
        OpenEditor e;
        openAt (e, 1.5f);
        openMainMenu (e);
        ASSERT_NE (findOpenMenu(), nullptr);

        // Another editor of the same plug-in is open by the time the choice arrives.
        e.close();
        e.open();
        // The new editor opens at the kept scale of 1.5, which is 1230 wide.
        ASSERT_EQ (e.editor->getWidth(), 1230);

        // The item can still be pressed, because the popup was not closed with the editor.
        ASSERT_TRUE (choose (item));
        EXPECT_EQ (e.editor->getBounds().getWidth(), 1230);
        EXPECT_FLOAT_EQ (e.core().uiScale, 1.5f);
        EXPECT_FALSE (aboutBoxShown (e.window()));
        EXPECT_EQ (findAlertWindow(), nullptr);
        closeMenus();
    }
}

namespace
{
    // Notes what the Shortcuts box is made with; the box itself is JUCE's.
    struct AlertRecorder : juce::LookAndFeel_V4
    {
        // Records the arguments and then builds the real alert window through LookAndFeel_V4, so
        // the box still shows. Of the three button texts, only button1 is recorded.
        juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                              const juce::String& button1, const juce::String& button2,
                                              const juce::String& button3, juce::MessageBoxIconType icon,
                                              int numButtons, juce::Component* associated) override
        {
            titles.add (title);
            messages.add (message);
            buttons.add (button1);
            iconType = icon;
            associatedComponent = associated;
            return LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, icon, numButtons, associated);
        }

        juce::StringArray titles, messages, buttons;
        juce::MessageBoxIconType iconType = juce::MessageBoxIconType::NoIcon;
        juce::Component* associatedComponent = nullptr;
    };
} // namespace

TEST (MainWindowMenu, ShortcutsBoxBelongsToTheEditorWithTheExactText)
{
    // Declared before the editor, so it is destroyed after it and outlives every use by the
    // editor.
    AlertRecorder recorder;
    OpenEditor e;
    // The box takes its look from the component it belongs to: the editor, the
    // window's topmost ancestor.
    e.editor->setLookAndFeel (&recorder);
    e.showWithFocus();

    openMainMenu (e);
    ASSERT_TRUE (choose ("Shortcuts"));

    auto* alert = findAlertWindow();
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isShowing());
    EXPECT_EQ (alert->getName(), "Shortcuts");
    EXPECT_EQ (alert->getNumButtons(), 1);

    EXPECT_EQ (recorder.titles, juce::StringArray ("Shortcuts"));
    EXPECT_EQ (recorder.messages, juce::StringArray ("[Ctrl-drag] parameter fine-tuning\n"
                                                     "[Double-click] reset parameter value\n"
                                                     "\n"
                                                     "The DAW Undo/Redo commands work on the plugin parameters, too"));
    EXPECT_EQ (recorder.buttons, juce::StringArray ("OK"));
    EXPECT_EQ (recorder.iconType, juce::MessageBoxIconType::InfoIcon);
    // The box is associated with the editor itself.
    EXPECT_EQ (recorder.associatedComponent, e.editor.get());

    // Ends the box's modal state; the pump that follows lets it close before the test checks that
    // no alert window is left.
    alert->exitModalState (0);
    testing_support::pumpMessages (100);
    EXPECT_EQ (findAlertWindow(), nullptr);
    closeMenus();
    e.editor->setLookAndFeel (nullptr);
}

TEST (MainWindowMenu, PaletteFromTheHandlerIsStoredAtOnceAndOpensTheNextEditor)
{
    editor_testing::PaletteGuard restorePalette;
    editor_testing::LinkRecorder links;
    const auto file = settingsFile();
    const auto settingsBefore = file.loadFileAsString();

    // Reads the val attribute of the palette entry in the settings file, or "(none)" when the file
    // or the entry is missing.
    const auto storedPalette = [&] {
        const auto xml = juce::parseXML (file);
        const auto* value = xml != nullptr ? xml->getChildByAttribute ("name", MainWindow::paletteKey) : nullptr;
        return value != nullptr ? value->getStringAttribute ("val") : juce::String ("(none)");
    };

    for (const auto index : { 3, 0, 4 })
    {
        SCOPED_TRACE ("palette " + std::to_string (index));
        // The palette is applied first only to learn its colours. Then a different one is set
        // (palette 2 for index 1, otherwise palette 1) so that the effect of the choice shows.
        Palette::setPalette (index);
        const auto expectedAccent = Palette::accentColour;
        const auto expectedBackground = Palette::backgroundColour;
        Palette::setPalette (index == 1 ? 2 : 1);

        OpenEditor e;
        // The same id the menu would return for this palette's item.
        MainMenu::itemChosen (MainMenu::firstPaletteId + index, &e.window());

        EXPECT_EQ (Palette::accentColour, expectedAccent);
        // On disk before the usual three-second delay runs out.
        EXPECT_EQ (storedPalette(), juce::String (index));

        e.close();
        // The colours are reset before reopening, so matching colours can only come from the index
        // the new editor reads back.
        Palette::setPalette (index == 1 ? 2 : 1);
        e.open();
        EXPECT_EQ (Palette::accentColour, expectedAccent);
        EXPECT_EQ (Palette::backgroundColour, expectedBackground);
    }

    EXPECT_TRUE (links.urls.empty());
    // Puts back the settings text this test found, since each pass wrote a palette index to the
    // file.
    file.replaceWithText (settingsBefore);
}
