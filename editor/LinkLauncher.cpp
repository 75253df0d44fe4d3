#include "LinkLauncher.h"

#if JUCE_LINUX
 #include <dirent.h>
 #include <spawn.h>
 #include <sys/wait.h>

 #include <algorithm>
 #include <cstdlib>
 #include <string>
 #include <vector>

extern char** environ;
#endif

namespace
{
    LinkLauncher::Target* redirectTarget = nullptr;

#if JUCE_LINUX
    // Openers started earlier. Each is reaped once it has finished, at the next
    // launch, so that none is left behind as a zombie for the life of the host.
    std::vector<pid_t> startedOpeners;

    void reapFinishedOpeners()
    {
        startedOpeners.erase (std::remove_if (startedOpeners.begin(), startedOpeners.end(),
                                              [] (pid_t pid) { return ::waitpid (pid, nullptr, WNOHANG) != 0; }),
                              startedOpeners.end());
    }

    /** Closes every descriptor above the standard three in the opener. The host
        leaves audio devices, sockets and files open without close-on-exec, and
        the opener passes them on to the browser or file manager it starts,
        which would hold them for its whole life. False when that cannot be
        arranged. */
    bool closeInheritedDescriptors (posix_spawn_file_actions_t& actions)
    {
   #if defined (__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        return posix_spawn_file_actions_addclosefrom_np (&actions, 3) == 0;
   #else
        // Without closefrom, the descriptors open now. One that another thread
        // opens between this listing and the spawn stays open in the opener.
        auto* folder = ::opendir ("/proc/self/fd");

        if (folder == nullptr)
            return false;

        const auto listing = ::dirfd (folder);
        auto arranged = true;

        while (const auto* entry = ::readdir (folder))
        {
            char* end = nullptr;
            const auto fd = std::strtol (entry->d_name, &end, 10);

            if (end == entry->d_name || *end != 0 || fd <= 2 || fd == listing)
                continue;

            if (posix_spawn_file_actions_addclose (&actions, (int) fd) != 0)
            {
                arranged = false;
                break;
            }
        }

        ::closedir (folder);
        return arranged;
   #endif
    }

    /** JUCE's own calls hand the text to "/bin/sh -c" wrapped only in double
        quotes, so "$(...)", backticks, "$$" and quotes in a folder name or a
        link would be read by the shell. xdg-open gets the text as its one
        argument instead, with no shell in between. */
    void startOpener (const juce::String& target)
    {
        reapFinishedOpeners();

        std::string program ("xdg-open");
        auto argument = target.toStdString();
        char* const argv[] = { program.data(), argument.data(), nullptr };

        // A session of its own, as JUCE does it: the file manager or browser
        // outlives the host and ignores the host's terminal.
        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);

        pid_t pid = 0;

        if (closeInheritedDescriptors (actions)
            && ::posix_spawnp (&pid, program.c_str(), &actions, &attributes, argv, environ) == 0)
            startedOpeners.push_back (pid);

        posix_spawn_file_actions_destroy (&actions);
        posix_spawnattr_destroy (&attributes);
    }
#endif
} // namespace

void LinkLauncher::open (const juce::URL& url)
{
    if (url.isEmpty())
        return;

    if (redirectTarget != nullptr)
    {
        redirectTarget->openUrl (url);
        return;
    }

#if JUCE_LINUX
    // What URL::launchInDefaultBrowser would open.
    auto text = url.toString (true);

    if (text.containsChar ('@') && ! text.containsChar (':'))
        text = "mailto:" + text;

    startOpener (text);
#else
    url.launchInDefaultBrowser();
#endif
}

void LinkLauncher::reveal (const juce::File& file)
{
    if (redirectTarget != nullptr)
    {
        redirectTarget->revealFile (file);
        return;
    }

#if JUCE_LINUX
    // As File::revealToUser: a folder is opened, a file shows its folder.
    if (file.isDirectory())
        startOpener (file.getFullPathName());
    else if (file.getParentDirectory().exists())
        startOpener (file.getParentDirectory().getFullPathName());
#else
    file.revealToUser();
#endif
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
