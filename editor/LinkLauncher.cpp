#include "LinkLauncher.h"

namespace
{
    LinkLauncher::Target* redirectTarget = nullptr;
}

void LinkLauncher::open (const juce::URL& url)
{
    if (url.isEmpty())
        return;

    if (redirectTarget != nullptr)
        redirectTarget->openUrl (url);
    else
        url.launchInDefaultBrowser();
}

void LinkLauncher::reveal (const juce::File& file)
{
    if (redirectTarget != nullptr)
        redirectTarget->revealFile (file);
    else
        file.revealToUser();
}

LinkLauncher::Redirect::Redirect (Target& target)
    : previous (redirectTarget)
{
    redirectTarget = &target;
}

LinkLauncher::Redirect::~Redirect()
{
    redirectTarget = previous;
}
