#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The one way out of the editor to the desktop: web pages, the support mail
    and folders shown in the file manager all go through here, so that tests can
    catch them instead of opening a browser. Failures are silent: the user sees
    that nothing opened. Message thread only.
*/
struct LinkLauncher
{
    /** Where links go while a Redirect is alive. */
    struct Target
    {
        virtual ~Target() = default;
        virtual void openUrl (const juce::URL& url) = 0;
        virtual void revealFile (const juce::File& file) = 0;
    };

    /** Opens the link in the default browser or mail program; an empty URL does nothing. */
    static void open (const juce::URL& url);

    /** Shows the file or folder in the file manager. */
    static void reveal (const juce::File& file);

    /** Sends every link to a target instead of the desktop for its lifetime.
        Redirects nest; the innermost one wins. */
    class Redirect
    {
    public:
        explicit Redirect (Target& target);
        ~Redirect();

    private:
        Target* previous;

        JUCE_DECLARE_NON_COPYABLE (Redirect)
    };
};
