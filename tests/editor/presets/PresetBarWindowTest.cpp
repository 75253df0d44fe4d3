/*
 * Opens the real plugin editor with a preset written to the plugin's user folder, picks it from
 * the bar's menu and checks that the Release parameter and both lines of the name button follow.
 */
#include "WindowTestSupport.h"

#include "processor/PresetValues.h"

using namespace window_testing;

namespace
{
    // Walks the menu one level per title, taking the last item at each level whose text matches.
    // It returns the item only when every title matched; for example {"User", "U"} gives null if
    // "User" has no sub-menu.
    const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::StringArray& titles)
    {
        const juce::PopupMenu* level = &menu;

        for (int i = 0; i < titles.size(); ++i)
        {
            const juce::PopupMenu::Item* found = nullptr;

            for (juce::PopupMenu::MenuItemIterator it (*level); it.next();)
                if (it.getItem().text == titles[i])
                    found = &it.getItem();

            if (found == nullptr || i == titles.size() - 1 || found->subMenu == nullptr)
                return i == titles.size() - 1 ? found : nullptr;

            level = found->subMenu.get();
        }

        return nullptr;
    }
} // namespace

TEST (PresetBarInTheWindow, WorksOnThePluginsPresets)
{
    settingsFile(); // refuses to run outside the test HOME

    const auto preset = presetRootFolder().getChildFile ("User").getChildFile ("Window Test.brn");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<Tolvane><PARAM id=\"Release\" value=\"777\"/></Tolvane>\n"));

    {
        OpenEditor e;
        auto& bar = e.window().getPresetBar();
        bar.refreshPresetMenu();

        const auto* item = findItem (bar.getPresetMenu(), { "User", "Window Test" });
        ASSERT_NE (item, nullptr);
        item->action();

        EXPECT_NEAR (e.apvts().getRawParameterValue ("Release")->load(), 777.0f, 0.001f);
        // Called directly, so the name shows without waiting for the timer.
        bar.timerCallback();
        EXPECT_EQ (bar.getNameButton().getButtonText(), "Window Test");
        EXPECT_EQ (bar.getNameButton().getSecondLine(), "User");
    }

    // Deleted after the block closes, so the editor is gone first.
    preset.deleteFile();
}
