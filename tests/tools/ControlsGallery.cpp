/*
 * Builds one window of sliders, text buttons, a text editor, combo boxes and icon buttons in fixed
 * states, and paints captions, a tooltip and a popup menu beside them. The constructor sets each
 * state once without notification, resized places controls on fixed grids, and paint draws
 * captions by index, so the caption arrays must stay in step with the order controls are added.
 * Hover and pressed looks come from FrozenState, which replaces the flags painting receives
 * instead of simulating mouse input.
 */
#include "ControlsGallery.h"

#include "editor/ColourPalette.h"
#include "editor/EmbeddedResources.h"

#include <BinaryData.h>

namespace
{
    // Mouse-over and pressed states that no mouse can reset: there is no mouse
    // under Xvfb, and a button drops such states when its window appears.
    template <typename ButtonType>
    class FrozenState : public ButtonType
    {
    public:
        // Every argument after the two flags goes to the wrapped button's constructor, so one
        // template wraps a TextButton given its text and an IconButton given its shape and scale.
        template <typename... Args>
        explicit FrozenState (bool overToUse, bool downToUse, Args&&... args)
            : ButtonType (std::forward<Args> (args)...)
            , over (overToUse)
            , down (downToUse)
        {
        }

        // The flags the button passes in are ignored; a pressed button is also painted
        // highlighted, since over || down becomes the highlight flag.
        void paintButton (juce::Graphics& g, bool, bool) override { ButtonType::paintButton (g, over || down, down); }

    private:
        bool over, down;
    };

    // A fresh shape for each call, so each icon button gets its own.
    IconShape menuIcon()
    {
        return IconShape (EmbeddedResources::getMenuIconPath(), IconShape::fill, 1.0f);
    }

    // At most two lines, centred along the top of the area.
    void caption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (Palette::textColour);
        g.setFont (13.0f);
        g.drawFittedText (text, area, juce::Justification::centredTop, 2);
    }
} // namespace

ControlsGallery::ControlsGallery()
{
    const std::pair<const char*, double> knobRows[] = {
        { "Headroom", 0.3 }, { "Release", 0.6 }, { "Clip (Atk)", 0.5 }, { "DryWet", 0.8 }, { "Color", 0.4 }
    };

    // Each knob spans 0 to 1 and gets its value without notification, so nothing reacts while the
    // gallery is built.
    for (const auto& [name, value] : knobRows)
    {
        auto* knob = knobs.add (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox));
        knob->setName (name);
        knob->setRange (0.0, 1.0);
        knob->setValue (value, juce::dontSendNotification);
        addAndMakeVisible (knob);
    }

    // The last row, "Color", is the disabled one; paint captions it "disabled" instead of by name.
    knobs.getLast()->setEnabled (false);

    using Frozen = FrozenState<juce::TextButton>;
    buttons.add (std::make_unique<Frozen> (false, false, "Rest"));
    buttons.add (std::make_unique<Frozen> (true, false, "Hover"));
    buttons.add (std::make_unique<Frozen> (true, true, "Down"));
    buttons.add (std::make_unique<Frozen> (false, false, "On"));
    buttons.add (std::make_unique<Frozen> (false, false, "Disabled"));
    // Indices follow the add order: 3 is "On", 4 is "Disabled".
    buttons[3]->setToggleState (true, juce::dontSendNotification);
    buttons[4]->setEnabled (false);

    for (auto* b : buttons)
        addAndMakeVisible (b);

    textEditor.setText ("-1.00");
    addAndMakeVisible (textEditor);

    // Item IDs start at 1, so ID 3 selects "Modern" and ID 2 below selects "B".
    comboBox.addItemList ({ "Transparent", "Aggressive", "Modern" }, 1);
    comboBox.setSelectedId (3, juce::dontSendNotification);
    addAndMakeVisible (comboBox);

    wrappedBox.addItemList ({ "A", "B", "C" }, 1);
    wrappedBox.setSelectedId (2, juce::dontSendNotification);
    // A ComboBox cannot be copied, so the wrapper is handed wrappedBox itself; declared after it,
    // the wrapper is destroyed first.
    wrapper = std::make_unique<ComboBoxWrapper> (wrappedBox);
    addAndMakeVisible (*wrapper);

    using FrozenIcon = FrozenState<IconButton>;
    // In caption order: menu toggle, pressed, disabled, shown on, indicator, outline; the last two
    // get an empty IconShape and are set up below.
    iconButtons.add (std::make_unique<ToggleControl> (menuIcon(), 0.5f, Palette::accentColour));
    iconButtons.add (std::make_unique<FrozenIcon> (false, true, menuIcon(), 0.5f));
    iconButtons.add (std::make_unique<IconButton> (menuIcon(), 0.5f));
    iconButtons.add (std::make_unique<IconButton> (menuIcon(), 0.5f));
    iconButtons.add (std::make_unique<IconButton> (IconShape(), 1.0f));
    iconButtons.add (std::make_unique<IconButton> (IconShape(), 1.0f));

    iconButtons[2]->setEnabled (false);

    // Toggled on with a white icon over the accent background, with showToggleState set so the on
    // state is drawn.
    auto* shownOn = iconButtons[3];
    shownOn->showToggleState = true;
    shownOn->onBackgroundColour = Palette::accentColour;
    shownOn->setOnColour (juce::Colours::white);
    shownOn->setToggleState (true, juce::dontSendNotification);

    auto* indicator = iconButtons[4];
    indicator->indicatorMode = true;
    indicator->roundIndicator = true;
    indicator->onBackgroundColour = juce::Colours::white;
    indicator->setToggleState (true, juce::dontSendNotification);

    auto* outlined = iconButtons[5];
    outlined->drawOutline = true;
    outlined->roundBackground = false;
    outlined->cornerSize = 8.0f;
    outlined->outlineColour = Palette::textColour;

    for (auto* b : iconButtons)
        addAndMakeVisible (b);

    // Decoded from the PNG in BinaryData; paint hands it to the "Add New" menu item.
    addNewIcon = juce::Drawable::createFromImageData (BinaryData::preset_add_new_png, BinaryData::preset_add_new_pngSize);
}

ControlsGallery::~ControlsGallery() = default;

void ControlsGallery::resized()
{
    // Knobs and text buttons share a 100-px pitch from x 20, so knob i, its caption and button i
    // line up in columns.
    for (int i = 0; i < knobs.size(); ++i)
        knobs[i]->setBounds (20 + i * 100, 20, 100, 100);

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (20 + i * 100, 150, 96, 40);

    textEditor.setBounds (20, 225, 120, 32);
    comboBox.setBounds (160, 222, 180, 36);
    wrapper->setBounds (20, 370, 300, 40);

    // Icon buttons step by 60 px: button 2 spans x 140 to 188, centre 164, the same centre as its
    // caption in paint (134 + 60 / 2).
    for (int i = 0; i < iconButtons.size(); ++i)
        iconButtons[i]->setBounds (20 + i * 60, 290, 48, 48);
}

void ControlsGallery::paint (juce::Graphics& g)
{
    g.fillAll (Palette::backgroundColour);
    auto& lf = getLookAndFeel();

    // Read by knob index; the fifth replaces "Color" because that knob is disabled.
    const char* knobCaptions[] = { "Headroom", "Release", "Clip (Atk)", "DryWet", "disabled" };

    for (int i = 0; i < knobs.size(); ++i)
        caption (g, knobCaptions[i], { 20 + i * 100, 122, 100, 20 });

    caption (g, "text editor", { 20, 260, 120, 20 });
    caption (g, "combo box", { 160, 260, 180, 20 });

    const char* iconCaptions[] = { "menu", "pressed", "disabled", "shown on", "indicator", "outline" };

    for (int i = 0; i < iconButtons.size(); ++i)
        caption (g, iconCaptions[i], { 14 + i * 60, 340, 60, 20 });

    caption (g, "combo box wrapper", { 20, 412, 300, 20 });

    // A tooltip as its window would draw it.
    {
        // Restoring the state after the tooltip undoes its origin and font, so the menu block
        // starts from the component's own origin.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (360, 225);
        g.setFont (15.0f);
        lf.drawTooltip (g, "Select next preset", 150, 28);
    }

    // A popup menu as its window would draw it.
    {
        juce::Graphics::ScopedSaveState state (g);
        const juce::Rectangle<int> menu (560, 20, 240, 260);
        g.setOrigin (menu.getPosition());
        g.reduceClipRegion (menu.withZeroOrigin());
        lf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());

        const auto w = menu.getWidth();
        int y = 4;
        // Returns the next full-width row of height h and moves y past it: rows start at 4, 32, 60
        // and 88, the 10-px separator at 116, and the list ends at 238, inside the 260-px
        // background.
        const auto next = [&y, w] (int h) { const juce::Rectangle<int> r (0, y, w, h); y += h; return r; };

        lf.drawPopupMenuSectionHeader (g, next (28), "Presets");
        // After the area come separator, active, highlighted, ticked and has-submenu, so the list
        // shows each case: Overwrite highlighted, Reveal Folder inactive, a separator, Factory
        // ticked with a submenu, Current highlighted and ticked, Undo with a shortcut, and an
        // inactive ticked item.
        lf.drawPopupMenuItem (g, next (28), false, true, false, false, false, "Add New", {}, addNewIcon.get(), nullptr);
        lf.drawPopupMenuItem (g, next (28), false, true, true, false, false, "Overwrite", {}, nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (28), false, false, false, false, false, "Reveal Folder", {}, nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (10), true, true, false, false, false, {}, {}, nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (28), false, true, false, true, true, "Factory", {}, nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (28), false, true, true, true, false, "Current", {}, nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (28), false, true, false, false, false, "Undo", "Ctrl+Z", nullptr, nullptr);
        lf.drawPopupMenuItem (g, next (28), false, false, false, true, false, "Inactive, ticked", {}, nullptr, nullptr);
    }

    // Placed at y 282, just under the background, which ends at 280.
    caption (g, "popup menu", { 560, 282, 240, 20 });
}
