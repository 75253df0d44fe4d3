#include "LinkRecorder.h"

#include <gtest/gtest.h>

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
