#include "LinkRecorder.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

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
// PATH that writes its arguments one per line: no browser or file manager
// starts, and the test sees exactly what the opener was given. The working
// folder is the test's own, where a name run by a shell would create "X".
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
        ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\n"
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
#endif
