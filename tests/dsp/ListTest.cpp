/*
 * Tests RNBO::List with a CountingPlatform installed, which counts platform allocations and
 * errors. Out-of-range indices must read zero, change nothing and be reported only once. Growth
 * must go through the platform and keep its capacity across clear().
 */
#include "CountingPlatform.h"

#include "rnbo/List.h"

#include <gtest/gtest.h>

using RNBO::List;

TEST (ListTest, AnIndexOutOfRangeReadsZeroWritesNowhereAndIsReportedOnce)
{
    CountingPlatform platform;
    List list;
    list.push (1.0);
    list.push (2.0);

    EXPECT_EQ (0.0, list[2]);
    list[5] = 99.0;
    EXPECT_EQ (0.0, list[5]) << "the write went to the scratch element";
    EXPECT_EQ (0.0, static_cast<const List&> (list)[1000]);
    list.swap (0, 9);

    EXPECT_EQ (2u, list.length());
    EXPECT_EQ (1.0, list[0]);
    EXPECT_EQ (2.0, list[1]);
    EXPECT_EQ (1, platform.errors()) << "the report is passed on only once";
    EXPECT_EQ ("list index out of range", platform.lastError());
}

TEST (ListTest, GrowsThroughThePlatformAndKeepsItsValues)
{
    CountingPlatform platform;
    List list;

    for (int i = 0; i < 100; ++i)
        list.push (i);

    EXPECT_GT (platform.allocations(), 0);
    // erase(0, 98) drops the first 98 values, leaving 98 and 99.
    list.erase (0, 98);
    ASSERT_EQ (2u, list.length());
    EXPECT_EQ (98.0, list[0]);
    EXPECT_EQ (99.0, list[1]);

    const auto before = platform.allocations();
    list.clear();

    for (int i = 0; i < 100; ++i)
        list.push (i);

    EXPECT_EQ (before, platform.allocations()) << "capacity is kept across clear()";

    // The copy has its own storage, so writing list[0] afterwards leaves copy[0] at 0.
    List copy (list);
    list[0] = -1.0;
    EXPECT_EQ (0.0, copy[0]);
    EXPECT_EQ (100u, copy.length());
    EXPECT_EQ (0, platform.errors());
}
