#pragma once

// Catches every link the editor opens, so that no test starts a browser, a
// mail program or a file manager.

#include "editor/LinkLauncher.h"

#include <vector>

namespace editor_testing
{
    class LinkRecorder : private LinkLauncher::Target
    {
    public:
        LinkRecorder() : redirect (*this) {}

        std::vector<juce::URL> urls;
        std::vector<juce::File> revealed;

    private:
        void openUrl (const juce::URL& url) override { urls.push_back (url); }
        void revealFile (const juce::File& file) override { revealed.push_back (file); }

        LinkLauncher::Redirect redirect;
    };
} // namespace editor_testing
