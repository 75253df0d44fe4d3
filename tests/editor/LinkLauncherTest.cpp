#include "LinkRecorder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#if JUCE_LINUX
 #include <fcntl.h>
 #include <unistd.h>
#endif

using editor_testing::LinkRecorder;

TEST (LinkLauncher, InnermostRedirectCatchesLinksUntilItEnds)
{
    LinkRecorder outer;
    const juce::URL page ("https://www.example.com/tolvane");
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);

    {
        LinkRecorder inner;
        LinkLauncher::open (page);
        LinkLauncher::reveal (folder);
        LinkLauncher::open (juce::URL()); // nothing to open

        ASSERT_EQ (inner.urls.size(), 1u);
        EXPECT_EQ (inner.urls[0].toString (true), page.toString (true));
        ASSERT_EQ (inner.revealed.size(), 1u);
        EXPECT_EQ (inner.revealed[0], folder);
        EXPECT_TRUE (outer.urls.empty());
    }

    LinkLauncher::open (page);
    EXPECT_EQ (outer.urls.size(), 1u);
    EXPECT_TRUE (outer.revealed.empty());
}

//==============================================================================
#if JUCE_LINUX
// The real launcher, with no redirect, against a stand-in "xdg-open" first on
// PATH that writes its arguments one per line, its process ID and the
// descriptors it holds: no browser or file manager starts, and the test sees
// exactly what the opener was given. The working folder is the test's own,
// where a name run by a shell would create "X".
class LinkLauncherOpener : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getChildFile ("link-launcher-tests")
                     .getChildFile (juce::Uuid().toString());
        ASSERT_TRUE (folder.getChildFile ("bin").createDirectory());
        log = folder.getChildFile ("opened");

        const auto opener = folder.getChildFile ("bin/xdg-open");
        // The shell's own descriptors: those it inherited plus the one it reads
        // this script through. They are listed from a subshell that alone
        // redirects its output; a redirected command would have the shell
        // itself open the file and keep a copy of its output for the while.
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n"
                                             "echo $$ > '" + log.getFullPathName() + ".pid'\n"
                                             "( ls -l /proc/$$/fd ) > '" + log.getFullPathName() + ".fds'\n"
                                             "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > '" + log.getFullPathName() + ".part'\n"
                                             "mv '" + log.getFullPathName() + ".part' '" + log.getFullPathName() + "'\n",
                                             false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));

        path.emplace ("PATH", folder.getChildFile ("bin").getFullPathName().toStdString() + ":" + std::getenv ("PATH"));
        previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
        ASSERT_TRUE (folder.setAsCurrentWorkingDirectory());
    }

    void TearDown() override
    {
        previousWorkingFolder.setAsCurrentWorkingDirectory();
        path.reset();
        folder.deleteRecursively();
    }

    /** The arguments of the next opener run, once it has finished writing them;
        nothing when none has run within a generous time (a launch that never
        reached the opener). */
    std::optional<juce::StringArray> nextOpenerArguments()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! log.existsAsFile())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return {};

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        juce::StringArray lines;
        log.readLines (lines);
        lines.removeEmptyStrings (false); // the text ends in a line break
        log.deleteFile();
        return lines;
    }

    /** False when the file has not appeared within a generous time. */
    static bool waitUntilExists (const juce::File& file)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (! file.exists())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }

    /** The process ID of the last opener run. */
    pid_t lastOpenerId() const
    {
        return (pid_t) log.withFileExtension ("pid").loadFileAsString().getIntValue();
    }

    /** The descriptors the last opener run held, apart from the one its shell
        reads the script through. */
    std::set<int> lastOpenerDescriptors() const
    {
        juce::StringArray lines;
        log.withFileExtension ("fds").readLines (lines);
        std::set<int> descriptors;

        // "lrwx------ 1 user user 64 Dec 14 02:20 3 -> /path"
        for (const auto& line : lines)
            if (line.contains (" -> ") && ! line.endsWith ("/bin/xdg-open"))
                descriptors.insert (line.upToFirstOccurrenceOf (" -> ", false, false).fromLastOccurrenceOf (" ", false, false).getIntValue());

        return descriptors;
    }

    juce::File folder;
    juce::File log;
    juce::File previousWorkingFolder;
    std::optional<testing_support::ScopedEnvironmentVariable> path;
};

TEST_F (LinkLauncherOpener, EachPathOrLinkReachesTheOpenerAsOneExactArgumentWithoutAShell)
{
    const char* const folderNames[] = {
        "$(touch X)", "`touch X`", "a\"b", "Money$$", "Rock \"n\" Roll", "two  spaces and a trailing one ", "it's; touch X",
    };

    for (const auto* name : folderNames)
    {
        SCOPED_TRACE (name);
        const auto presetFolder = folder.getChildFile ("presets").getChildFile (name);
        ASSERT_TRUE (presetFolder.createDirectory());
        ASSERT_EQ (presetFolder.getFileName(), name);

        // A folder is opened; a file shows the folder it is in.
        for (const auto& revealed : { presetFolder, presetFolder.getChildFile ("Preset.brn") })
        {
            ASSERT_TRUE (revealed == presetFolder || revealed.replaceWithText ("x"));
            LinkLauncher::reveal (revealed);

            const auto arguments = nextOpenerArguments();
            ASSERT_TRUE (arguments.has_value()) << "the opener never ran";
            EXPECT_EQ (*arguments, juce::StringArray (presetFolder.getFullPathName())) << arguments->joinIntoString (" | ");
        }
    }

    const juce::URL link ("https://www.example.com/$(touch X)/`touch X`?q=\"$$\"");
    LinkLauncher::open (link);
    const auto arguments = nextOpenerArguments();
    ASSERT_TRUE (arguments.has_value()) << "the opener never ran";
    EXPECT_EQ (*arguments, juce::StringArray (link.toString (true))) << arguments->joinIntoString (" | ");

    EXPECT_FALSE (folder.getChildFile ("X").exists()) << "a name was run as a command";
}

TEST_F (LinkLauncherOpener, TheOpenerHoldsOnlyTheStandardDescriptors)
{
    // What a host leaves open for its own use: a file and a pipe, neither
    // marked close-on-exec.
    const auto heldFile = ::open (folder.getChildFile ("held").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0600);
    int heldPipe[2] = { -1, -1 };
    ASSERT_GE (heldFile, 0);
    ASSERT_EQ (::pipe (heldPipe), 0);

    LinkLauncher::reveal (folder);
    const auto arguments = nextOpenerArguments();

    ::close (heldFile);
    ::close (heldPipe[0]);
    ::close (heldPipe[1]);

    ASSERT_TRUE (arguments.has_value()) << "the opener never ran";
    const auto descriptors = lastOpenerDescriptors();
    EXPECT_EQ (descriptors, (std::set<int> { 0, 1, 2 })) << log.withFileExtension ("fds").loadFileAsString();
}

TEST_F (LinkLauncherOpener, ARevealWhileAnEarlierOpenerRunsReturnsAtOnce)
{
    // A file manager's opener may run for as long as the file manager: this
    // one stays until the test writes "release", which it does only once the
    // second reveal has returned. A launcher that waited for the first opener
    // would wait until that opener gave up, after 20 s, and the first opener
    // would report so.
    const auto release = folder.getChildFile ("release");
    const auto opener = folder.getChildFile ("bin/xdg-open");
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n"
                                         ": > \"$1/started\"\n"
                                         "outcome=released\n"
                                         "deadline=$(($(date +%s) + 20))\n"
                                         "while [ ! -e '" + release.getFullPathName() + "' ]; do\n"
                                         "    if [ $(date +%s) -ge $deadline ]; then outcome='gave up'; break; fi\n"
                                         "    sleep 0.01\n"
                                         "done\n"
                                         "echo \"$outcome\" > \"$1/ended.part\"\n"
                                         "mv \"$1/ended.part\" \"$1/ended\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    const auto first = folder.getChildFile ("first");
    const auto second = folder.getChildFile ("second");
    ASSERT_TRUE (first.createDirectory());
    ASSERT_TRUE (second.createDirectory());

    LinkLauncher::reveal (first);
    ASSERT_TRUE (waitUntilExists (first.getChildFile ("started"))) << "the first opener never ran";

    LinkLauncher::reveal (second);
    ASSERT_TRUE (release.create());

    for (const auto& revealed : { first, second })
    {
        SCOPED_TRACE (revealed.getFileName());
        const auto ended = revealed.getChildFile ("ended");
        ASSERT_TRUE (waitUntilExists (ended)) << "the opener never ended";
        EXPECT_EQ (ended.loadFileAsString().trim().toStdString(), "released") << "the second reveal waited for the first opener";
    }
}

namespace
{
    struct ProcessStatus
    {
        char state;
        pid_t parent;
    };

    /** State and parent of a process from /proc; nothing once it is gone. */
    std::optional<ProcessStatus> processStatus (pid_t pid)
    {
        std::ifstream file ("/proc/" + std::to_string (pid) + "/stat");
        std::string text;
        std::getline (file, text);

        // "pid (name) state parent ...", where the name may hold blanks and ')'.
        const auto nameEnd = text.rfind (')');

        if (nameEnd == std::string::npos)
            return {};

        std::istringstream rest (text.substr (nameEnd + 1));
        ProcessStatus status {};
        rest >> status.state >> status.parent;

        if (! rest)
            return {};

        return status;
    }

    bool isOurZombie (pid_t pid)
    {
        const auto status = processStatus (pid);
        return status.has_value() && status->state == 'Z' && status->parent == ::getpid();
    }
} // namespace

TEST_F (LinkLauncherOpener, FinishedOpenersAreReapedAtTheNextLaunch)
{
    // Waiting is only ever for an opener to end, never to reap it: the test
    // leaves reaping to the launcher.
    const auto waitUntilEnded = [] (pid_t pid)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (processStatus (pid).has_value() && ! isOurZombie (pid))
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    };

    std::vector<pid_t> openers;

    for (int i = 0; i < 4; ++i)
    {
        LinkLauncher::reveal (folder);
        ASSERT_TRUE (nextOpenerArguments().has_value()) << "the opener never ran";
        openers.push_back (lastOpenerId());
        ASSERT_GT (openers.back(), 0);
        ASSERT_TRUE (waitUntilEnded (openers.back())) << "opener " << openers.back() << " never ended";
    }

    // The last one is reaped at the launch after it.
    const auto zombies = std::count_if (openers.begin(), openers.end(), isOurZombie);
    EXPECT_LE (zombies, 1);
}
#endif
