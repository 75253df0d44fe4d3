#pragma once

#include "editor/LinkRecorder.h"
#include "editor/presets/PresetComponentSimple.h"
#include "processor/PresetFixture.h"
#include "support/MessageLoop.h"
#include "tools/X11WindowCapture.h"

#include <BinaryData.h>

#include <functional>
#include <limits>
#include <vector>

/** A preset bar at its standard 348 x 50 on the fixture's preset manager,
    with its question box replaced and links caught: questions are kept for
    the test to answer, revealed files are recorded. */
class PresetBarFixture : public PresetFixture
{
protected:
    struct Question
    {
        juce::String title, message;
        juce::StringArray buttons;
        std::function<void (int)> answer;
    };

    inline static const juce::String overwriteMessage {
        "Click Yes to overwrite the preset file.\nPlease note that if you click Yes you cannot undo the operation."
    };

    void SetUp() override
    {
        // Editor tests run side by side; a folder name no other process can pick.
        base = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("preset-bar-tests")
                   .getChildFile (juce::Uuid().toString());
        ASSERT_TRUE (base.createDirectory());
        root = base.getChildFile ("Tolvane");

        // Menus and boxes open real windows; Xvfb has no window manager, and
        // JUCE's window set-up draws harmless X errors there.
        ignoreX11Errors();
    }

    void TearDown() override
    {
        // The bar listens to the manager's state; it goes first.
        bar.reset();
        PresetFixture::TearDown();
    }

    /** The tree most tests use: presets in the root, in a factory folder two
        levels deep and in "User"; a folder holding only an empty folder; a
        hidden preset; a file that is no preset; and a preset whose name is not
        UTF-8, which no path can open. Release tells them apart. */
    void layOutTree()
    {
        writePreset ("A.brn", "100");
        writeRawName (root, "Raw\xff.brn");
        writePreset (".Hidden.brn", "110");
        writePreset ("Factory/B.brn", "200");
        writePreset ("Factory/Deep/C.brn", "300");
        writePreset ("User/U.brn", "400");
        ASSERT_TRUE (root.getChildFile ("Empty/Sub").createDirectory());
        writeText (root.getChildFile ("Factory/notes.txt"), "not a preset");
    }

    void writePreset (const juce::String& relativePath, const char* release, const juce::String& rootAttributes = {})
    {
        writeText (root.getChildFile (relativePath), presetXml ({ { "Release", release } }, rootAttributes));
    }

    PresetComponentSimple& makeBar()
    {
        bar = std::make_unique<PresetComponentSimple> (*manager, nullptr);
        bar->setSize (348, 50);
        bar->showQuestion = [this] (const juce::MessageBoxOptions& options, std::function<void (int)> answer)
        {
            juce::StringArray buttons;

            for (int i = 0; i < options.getNumButtons(); ++i)
                buttons.add (options.getButtonText (i));

            questions.push_back ({ options.getTitle(), options.getMessage(), buttons, std::move (answer) });
        };
        return *bar;
    }

    /** One timer tick, as the bar's 500 ms timer would run it. */
    void tick() { bar->timerCallback(); }

    juce::String shownName() const { return bar->getNameButton().getButtonText(); }
    juce::String shownFolder() const { return bar->getNameButton().getSecondLine(); }

    /** The item reached through the menu's sub-menu titles, ending in an item's text. */
    static const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::StringArray& titles)
    {
        const juce::PopupMenu* level = &menu;

        for (int i = 0; i < titles.size(); ++i)
        {
            const juce::PopupMenu::Item* found = nullptr;

            for (juce::PopupMenu::MenuItemIterator it (*level); it.next();)
                if (! it.getItem().isSeparator && it.getItem().text == titles[i])
                    found = &it.getItem();

            if (found == nullptr || i == titles.size() - 1)
                return found;

            if (found->subMenu == nullptr)
                return nullptr;

            level = found->subMenu.get();
        }

        return nullptr;
    }

    /** Runs a menu item's action as JUCE does once the menu has closed. */
    void choose (const juce::StringArray& titles)
    {
        const auto* item = findItem (bar->getPresetMenu(), titles);
        ASSERT_NE (item, nullptr) << titles.joinIntoString (" > ");
        ASSERT_TRUE (item->action != nullptr) << titles.joinIntoString (" > ");
        item->action();
    }

    /** Which embedded image an icon shows, by the image it draws. */
    static juce::String iconName (const juce::Drawable* icon)
    {
        if (icon == nullptr)
            return {};

        const auto* drawable = dynamic_cast<const juce::DrawableImage*> (icon);

        if (drawable == nullptr)
            return "not an image";

        const std::tuple<const char*, const char*, int> images[] = {
            { "add new", BinaryData::preset_add_new_png, BinaryData::preset_add_new_pngSize },
            { "overwrite", BinaryData::preset_overwrite_png, BinaryData::preset_overwrite_pngSize },
            { "reveal", BinaryData::preset_reveal_folder_png, BinaryData::preset_reveal_folder_pngSize },
            { "initialize", BinaryData::preset_initialize_png, BinaryData::preset_initialize_pngSize },
            { "current", BinaryData::preset_current_png, BinaryData::preset_current_pngSize },
            { "user", BinaryData::folder_user_png, BinaryData::folder_user_pngSize },
            { "user ticked", BinaryData::folder_user_current_png, BinaryData::folder_user_current_pngSize },
            { "factory", BinaryData::folder_factory_png, BinaryData::folder_factory_pngSize },
            { "factory ticked", BinaryData::folder_factory_current_png, BinaryData::folder_factory_current_pngSize },
        };

        for (const auto& [name, data, size] : images)
            if (drawable->getImage() == juce::ImageCache::getFromMemory (data, size))
                return name;

        return "unknown image";
    }

    /** The menu as indented lines: text, [icon], #id, "ticked", "disabled", ">" for a sub-menu. */
    static juce::String describe (const juce::PopupMenu& menu, bool withIds = true, int depth = 0)
    {
        juce::String text;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            text << juce::String::repeatedString ("  ", depth);

            if (item.isSeparator)
            {
                text << "---\n";
                continue;
            }

            text << item.text;

            if (const auto icon = iconName (item.image.get()); icon.isNotEmpty())
                text << " [" << icon << "]";

            if (withIds)
                text << " #" << item.itemID;

            if (item.isTicked)
                text << " ticked";

            if (! item.isEnabled)
                text << " disabled";

            if (item.subMenu != nullptr)
                text << " >\n" << describe (*item.subMenu, withIds, depth + 1);
            else
                text << "\n";
        }

        return text;
    }

    /** The Release value written in a preset file; NaN when there is none. */
    static double releaseIn (const juce::File& file)
    {
        if (auto xml = juce::parseXML (file))
            for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
                if (child->getStringAttribute ("id") == "Release")
                    return child->getDoubleAttribute ("value");

        return std::numeric_limits<double>::quiet_NaN();
    }

    std::unique_ptr<PresetComponentSimple> bar;
    std::vector<Question> questions;
    editor_testing::LinkRecorder links;
    std::vector<juce::File>& revealed = links.revealed;
};
