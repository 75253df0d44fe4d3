#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About box: product name, version with build date, description,
    credits, a rights notice, a close cross and a button that opens the home
    page, laid over the whole main window.

    The main window's logo button shows it (showOver) and paints itself with
    paintLogoButton; the main menu's "Settings..." item shows it the same way.
    A click anywhere on the box but the link button hides it. It is not opaque:
    the window behind is painted first and shows through its 95 % background.
    Message thread only.
*/
class AboutComponent : public juce::Component
{
public:
    static constexpr const char* homePageAddress = "https://www.example.com/tolvane";

    AboutComponent();
    ~AboutComponent() override;

    /** Replaces the description row (the main window gives it productDescription). */
    void setDescription (const juce::String& text);
    const juce::String& getDescription() const noexcept { return description; }
    const juce::String& getVersionLine() const noexcept { return versionLine; }

    /** Makes the box visible over the whole of window, above all its other
        children; the first call makes it the window's child. */
    void showOver (juce::Component& window);

    juce::TextButton& getLinkButton() noexcept { return linkButton; }

    //==============================================================================
    /** "Mar 5 2024": the English three-letter month (translated), the day
        without a leading zero and the four-digit year, in local time. */
    static juce::String formatBuildDate (juce::Time buildTime);

    /** "v. 1.1 Build date: Mar 5 2024 ", ending in a blank. */
    static juce::String makeVersionLine (juce::Time buildTime);

    /** The text that the main window puts into the description row. */
    static const juce::String productDescription;

    //==============================================================================
    /** The logo decoded from image data; nullptr when the data cannot be decoded. */
    static std::unique_ptr<juce::Drawable> createLogo (const void* imageData, size_t size);
    /** The embedded logo. */
    static std::unique_ptr<juce::Drawable> createLogo();

    /** How the main window's logo button looks: a rounded panel-coloured box
        (lighter while hovered) with the logo filling it less an 8-px margin.
        Without a logo only the box is drawn. */
    static void paintLogoButton (juce::Graphics& g, int width, int height, const juce::Drawable* logo, bool hovered);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String title { "Tolvane" };
    juce::String versionLine;
    juce::String description { "TEXT TO OVERRIDE" };
    juce::String credits;
    juce::String rightsNotice;
    juce::TextButton linkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
