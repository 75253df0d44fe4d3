/*
 * Tests the main menu against a fake window that records what the menu asks of it. The tests cover
 * the menu's items and when Default Size is enabled, and what each chosen result does to the
 * window, the palette and the links opened. They also cover the support mail's fields, a callback
 * that outlives its window, and the Shortcuts message box. LinkRecorder collects each opened URL
 * so a test can read it back.
 */
#include "EditorTestSupport.h"
#include "LinkRecorder.h"

#include "editor/AboutComponent.h"
#include "editor/ColourPalette.h"
#include "editor/MainMenu.h"
#include "support/MessageLoop.h"

#include <climits>
#include <cmath>
#include <optional>

using namespace editor_testing;

namespace
{
    // The main window as the menu sees it: records what the menu asks of it.
    struct FakeWindow : juce::Component, MainMenu::Window
    {
        // The editor starts larger than the window, at 30,40. Default Size is then visible as the
        // editor taking the window's 820x512 while keeping its origin.
        FakeWindow()
        {
            setSize (820, 512);
            editor.setBounds (30, 40, 1230, 768);
        }

        juce::Component& getWindowComponent() override { return *this; }
        // The default of 1.5 is away from 1.0, so Default Size has a scale to reset.
        float getUiScale() override { return uiScale; }
        void setUiScale (float scale) override { scaleSet = scale; }
        // Clearing hasEditor makes this return null, the case
        // DefaultSizeWithoutAnEditorDoesNothing checks.
        juce::Component* getEditorForDefaultSize() override { return hasEditor ? &editor : nullptr; }
        AboutComponent& getAboutBox() override { return about; }
        void paletteApplied (int index) override { applied = index; }

        float uiScale = 1.5f;
        bool hasEditor = true;
        juce::Component editor;
        AboutComponent about;
        // These stay empty until the menu calls, so a test can tell "never called" apart from a
        // call with 1.0 or palette 0.
        std::optional<float> scaleSet;
        std::optional<int> applied;
    };

    // Returns the first open AlertWindow with this title, or null when there is none.
    juce::AlertWindow* findAlertWindow (const juce::String& title)
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alert->getName() == title)
                    return alert;

        return nullptr;
    }
} // namespace

TEST (MainMenu, ItemsInOrderWithDefaultSizeOnlyAwayFromScaleOne)
{
    struct Item
    {
        int id;
        juce::String text;
        bool enabled, separator;

        // Lets a whole list of items be compared in one expectation.
        bool operator== (const Item& other) const
        {
            return id == other.id && text == other.text && enabled == other.enabled && separator == other.separator;
        }
    };

    const auto itemsOf = [] (const juce::PopupMenu& menu) {
        std::vector<Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Every item must also be unticked and have no submenu.
            EXPECT_FALSE (item.isTicked) << item.text;
            EXPECT_EQ (item.subMenu, nullptr) << item.text;
            items.push_back ({ item.itemID, item.text, item.isEnabled, item.isSeparator });
        }

        return items;
    };

    const auto expected = [] (bool defaultSizeEnabled) {
        return std::vector<Item> {
            { 100, "User Guide", true, false },
            { 101, "YouTube", true, false },
            { 102, "Email to Support", true, false },
            { 0, {}, true, true },
            { 103, "Default Size", defaultSizeEnabled, false },
            { 104, "Settings...", true, false },
            { 105, "Shortcuts", true, false },
            { 0, {}, true, true },
        };
    };

    // Default Size is disabled only at exactly 1.0. Both 0.999 and NaN enable it, since NaN
    // compares unequal to 1.0.
    const std::pair<float, bool> rows[] = {
        { 1.0f, false },
        { 1.5f, true },
        { 0.999f, true },
        { std::nanf (""), true },
    };

    for (const auto& [scale, enabled] : rows)
    {
        SCOPED_TRACE ("scale " + std::to_string (scale));
        EXPECT_TRUE (itemsOf (MainMenu::build (scale)) == expected (enabled));
    }

    EXPECT_EQ (MainMenu::getOptions().getStandardItemHeight(), 40);
}

TEST (MainMenu, EachItemActsOnTheWindowOrOpensItsLink)
{
    PaletteGuard guard;

    struct Row
    {
        int result;
        const char* url;                  // the link opened, if any
        bool resized, aboutShown;
        std::optional<int> palette;
    };

    // Results outside the known ids, negatives and INT_MIN/INT_MAX included, must do nothing.
    // Palette ids 1 to 5 apply index result minus 1, so 1 applies 0 and 5 applies 4.
    const Row rows[] = {
        { 0, nullptr, false, false, {} },  // dismissed
        { -1, nullptr, false, false, {} },
        { INT_MIN, nullptr, false, false, {} },
        { INT_MAX, nullptr, false, false, {} },
        { 6, nullptr, false, false, {} },  // the palette ids stop at five
        { 99, nullptr, false, false, {} },
        { 106, nullptr, false, false, {} },
        { 100, MainMenu::userGuideAddress, false, false, {} },
        { 101, MainMenu::videoChannelAddress, false, false, {} },
        { 103, nullptr, true, false, {} },
        { 104, nullptr, false, true, {} },
        { 1, nullptr, false, false, 0 },
        { 5, nullptr, false, false, 4 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("result " + std::to_string (row.result));
        // Palette 1 to start from, so that palette 0 shows as a change.
        Palette::setPalette (row.palette.value_or (1));
        // The expected accent is captured before resetting to palette 1. A non-palette row
        // therefore expects palette 1's accent, while row 5 expects palette 4's.
        const auto expectedAccent = Palette::accentColour;
        Palette::setPalette (1);
        LinkRecorder links;
        FakeWindow window;

        MainMenu::itemChosen (row.result, &window);

        if (row.url != nullptr)
        {
            ASSERT_EQ (links.urls.size(), 1u);
            EXPECT_EQ (links.urls[0].toString (true), row.url);
        }
        else
        {
            EXPECT_TRUE (links.urls.empty());
        }

        // Only Default Size resizes, to 30,40,820,512. Every other row leaves the editor at
        // 1230x768.
        EXPECT_EQ (window.editor.getBounds(), row.resized ? juce::Rectangle<int> (30, 40, 820, 512)
                                                          : juce::Rectangle<int> (30, 40, 1230, 768));
        // Default Size also sets the scale to exactly 1.0. Every other row leaves scaleSet empty.
        EXPECT_EQ (window.scaleSet, row.resized ? std::optional<float> (1.0f) : std::nullopt);
        EXPECT_EQ (window.about.isVisible() && window.about.getParentComponent() == &window, row.aboutShown);
        EXPECT_EQ (window.applied, row.palette);

        EXPECT_EQ (Palette::accentColour, expectedAccent);

        // A shown About box fills the whole window.
        if (row.aboutShown)
            EXPECT_EQ (window.about.getBounds(), window.getLocalBounds());
    }
}

TEST (MainMenu, DefaultSizeWithoutAnEditorDoesNothing)
{
    FakeWindow window;
    window.hasEditor = false;
    MainMenu::itemChosen (MainMenu::defaultSizeId, &window);
    EXPECT_FALSE (window.scaleSet.has_value());
}

TEST (MainMenu, SupportMailCarriesTheReport)
{
    LinkRecorder links;
    FakeWindow window;
    MainMenu::itemChosen (MainMenu::emailSupportId, &window);

    ASSERT_EQ (links.urls.size(), 1u);
    const auto& url = links.urls[0];
    // The mail's parameters must be subject and then body, in that order.
    EXPECT_TRUE (url.toString (false).startsWith ("mailto:support@example.com"));
    EXPECT_EQ (url.getParameterNames(), juce::StringArray ("subject", "body"));
    EXPECT_EQ (url.getParameterValues()[0], "Tolvane Support");
    // The body opens with three blank lines before the system info.
    EXPECT_TRUE (url.getParameterValues()[1].startsWith ("\r\n\r\n\r\nHere are my computer System Info:\r\n"));
}

// The menu's answer can arrive after the window has closed: only the links still open.
TEST (MainMenu, ResultsForAClosedWindowOnlyOpenLinks)
{
    PaletteGuard guard;
    LinkRecorder links;
    auto window = std::make_unique<FakeWindow>();
    // The callback is made while the window exists; the window is destroyed further down while the
    // callback is kept.
    const auto callback = MainMenu::makeCallback (*window);

    callback (MainMenu::shortcutsId);
    // The alert is looked for only after the message loop has run.
    testing_support::pumpMessages();
    auto* alert = findAlertWindow ("Shortcuts");
    ASSERT_NE (alert, nullptr) << "while the window is open the callback reaches it";
    // This box is closed so that the later absence check cannot be met or failed by it.
    alert->exitModalState (0);
    testing_support::pumpMessages();

    window.reset();
    const auto accentBefore = Palette::accentColour;

    // With the window gone, Default Size, About, Shortcuts and both palette ids must change
    // nothing.
    for (const auto result : { 103, 104, 105, 1, 5 })
        callback (result);

    testing_support::pumpMessages();
    EXPECT_EQ (findAlertWindow ("Shortcuts"), nullptr);
    EXPECT_EQ (Palette::accentColour, accentBefore);
    EXPECT_TRUE (links.urls.empty());

    // Link items still work without the window.
    callback (MainMenu::userGuideId);
    ASSERT_EQ (links.urls.size(), 1u);
    EXPECT_EQ (links.urls[0].toString (true), MainMenu::userGuideAddress);
}

TEST (MainMenu, ShortcutsBoxShowsTheExactText)
{
    juce::Component outer;
    outer.setSize (820, 512);
    FakeWindow window;
    outer.addAndMakeVisible (window);

    // The options are built for the outer component, and their text must match exactly.
    const auto options = MainMenu::makeShortcutsOptions (&outer);
    EXPECT_EQ (options.getIconType(), juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ (options.getTitle(), "Shortcuts");
    EXPECT_EQ (options.getMessage(), "[Ctrl-drag] parameter fine-tuning\n[Double-click] reset parameter value\n\n"
                                     "The DAW Undo/Redo commands work on the plugin parameters, too");
    ASSERT_EQ (options.getNumButtons(), 1);
    EXPECT_EQ (options.getButtonText (0), "OK");

    // Through the menu, belonging to the window's topmost ancestor.
    outer.addToDesktop (0);
    // Through the menu, the box belongs to the window's topmost ancestor, which must be on the
    // desktop for the alert to show.
    MainMenu::itemChosen (MainMenu::shortcutsId, &window);
    testing_support::pumpMessages();

    auto* alert = findAlertWindow ("Shortcuts");
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isShowing());
    EXPECT_EQ (alert->getNumButtons(), 1);
    alert->exitModalState (0);
    testing_support::pumpMessages();
    EXPECT_EQ (findAlertWindow ("Shortcuts"), nullptr);
}
