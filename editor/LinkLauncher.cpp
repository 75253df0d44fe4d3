#include "LinkLauncher.h"

namespace
{
    LinkLauncher::Hook& installedHook()
    {
        static LinkLauncher::Hook hook;
        return hook;
    }
} // namespace

bool LinkLauncher::launch (const juce::URL& url)
{
    if (const auto& hook = installedHook())
        return hook (url);

    return url.launchInDefaultBrowser();
}

void LinkLauncher::setHook (Hook hook)
{
    installedHook() = std::move (hook);
}
