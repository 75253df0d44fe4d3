/*
 * Tests ComboBoxWrapper, which shows a combo box's items as toggle buttons and keeps the two in
 * step. A table pins the button bounds for rows, columns, reserves and square cells that wrap onto
 * several lines. The other tests check three things: a selection made in the box switches on only
 * the matching button and fires no clicks; ids with no button leave every button off; and clicking
 * a button selects its item and reports one change on the box.
 */
#include "editor/controls/ComboBoxWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
    void fill (juce::ComboBox& box, int items)
    {
        // Ids start at 1 because a combo box uses 0 for no selection, so button i stands for id i
        // + 1.
        for (int i = 1; i <= items; ++i)
            box.addItem ("Item " + juce::String (i), i);
    }

    struct ClickCounter : juce::Button::Listener
    {
        // Counts clicks, so the selection test can show that no button was clicked when the box
        // changed.
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    };
} // namespace

TEST (ComboBoxWrapper, LaysButtonsOutInARowOrAColumn)
{
    using R = juce::Rectangle<int>;

    struct Row
    {
        const char* name;
        int width, height, items;
        float hReserve, vReserve;
        std::vector<R> expected;
    };

    const Row rows[] = {
        { "row", 300, 40, 3, 0.0f, 0.0f, { R (0, 0, 100, 40), R (100, 0, 100, 40), R (200, 0, 100, 40) } },
        { "row with a reserve, centred", 300, 40, 3, 30.0f, 0.0f, { R (15, 0, 90, 40), R (105, 0, 90, 40), R (195, 0, 90, 40) } },
        { "square cells become 36 x 36", 120, 40, 3, 0.0f, 0.0f, { R (6, 2, 36, 36), R (42, 2, 36, 36), R (78, 2, 36, 36) } },
        { "square cells too wide for the row wrap onto centred lines", 90, 30, 3, 0.0f, 0.0f,
          { R (9, -21, 36, 36), R (45, -21, 36, 36), R (27, 15, 36, 36) } },
        { "column", 40, 300, 3, 0.0f, 0.0f, { R (0, 0, 40, 100), R (0, 100, 40, 100), R (0, 200, 40, 100) } },
        { "column with a reserve", 40, 300, 2, 10.0f, 100.0f, { R (5, 50, 30, 100), R (5, 150, 30, 100) } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::ComboBox box;
        fill (box, row.items);
        // In the column case, 40 less a reserve of 10 gives 30-wide buttons at x 5, and 300 less a
        // reserve of 100 leaves two 100-high buttons starting at y 50.
        ComboBoxWrapper wrapper (box, {}, row.hReserve, row.vReserve);
        wrapper.setSize (row.width, row.height);

        // There is one button for each item the box held when the wrapper was built.
        ASSERT_EQ (wrapper.getNumButtons(), row.items);

        for (int i = 0; i < row.items; ++i)
            EXPECT_EQ (wrapper.getButton (i)->getBounds(), row.expected[(size_t) i]) << "button " << i;
    }
}

TEST (ComboBoxWrapper, ZeroSizeLeavesTheLayoutAlone)
{
    juce::ComboBox box;
    fill (box, 2);
    ComboBoxWrapper wrapper (box);
    wrapper.setSize (200, 40);
    const auto before = wrapper.getButton (1)->getBounds();

    // A zero width must leave the buttons where they were rather than squeezing them.
    wrapper.setSize (0, 40);
    EXPECT_EQ (wrapper.getButton (1)->getBounds(), before);
}

TEST (ComboBoxWrapper, SelectionInTheBoxTurnsOneButtonOnWithoutClicking)
{
    juce::ComboBox box;
    fill (box, 3);
    ComboBoxWrapper wrapper (box, "Mode");
    EXPECT_EQ (wrapper.getText(), "Mode");

    ClickCounter counter;

    for (int i = 0; i < 3; ++i)
        wrapper.getButton (i)->addListener (&counter);

    const auto states = [&] {
        std::vector<bool> on;

        for (int i = 0; i < 3; ++i)
            on.push_back (wrapper.getButton (i)->getToggleState());

        return on;
    };

    struct Row
    {
        int id;
        std::vector<bool> on;
    };

    // Id 0 clears the selection and must turn every button off.
    const Row rows[] = {
        { 2, { false, true, false } },
        { 3, { false, false, true } },
        { 1, { true, false, false } },
        { 0, { false, false, false } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        // The synchronous notification updates the buttons before states() reads them, with no
        // message pumping.
        box.setSelectedId (row.id, juce::sendNotificationSync);
        EXPECT_EQ (states(), row.on);
    }

    // Following the box sets toggle states only, without acting like a click.
    EXPECT_EQ (counter.clicks, 0);

    for (int i = 0; i < 3; ++i)
        wrapper.getButton (i)->removeListener (&counter);
}

// The box can end up holding items that no button stands for (items added after
// the wrapper was built): selecting one of them, or nothing, leaves every button off.
TEST (ComboBoxWrapper, IdsWithoutAButtonLeaveAllOff)
{
    juce::ComboBox box;
    fill (box, 3);
    ComboBoxWrapper wrapper (box);

    // 0 stands for no selection, INT_MIN and INT_MAX are the extreme ids, and 4 is one past the
    // last button.
    const int foreignIds[] = { 0, -1, INT_MIN, INT_MAX, 4 };

    for (auto id : foreignIds)
        if (id != 0)
            box.addItem ("Foreign " + juce::String (id), id);

    for (auto id : foreignIds)
    {
        SCOPED_TRACE (id);
        // Each case starts with a button on, so the test can see it being turned off.
        box.setSelectedId (2, juce::sendNotificationSync);
        ASSERT_TRUE (wrapper.getButton (1)->getToggleState());

        box.setSelectedId (id, juce::sendNotificationSync);
        // Confirms the foreign id really is selected, so the check that all buttons are off means
        // something.
        ASSERT_EQ (box.getSelectedId(), id);

        for (int i = 0; i < wrapper.getNumButtons(); ++i)
            EXPECT_FALSE (wrapper.getButton (i)->getToggleState()) << "button " << i;
    }
}

TEST (ComboBoxWrapper, ClickingAButtonSelectsItsItem)
{
    juce::ComboBox box;
    fill (box, 3);
    ComboBoxWrapper wrapper (box);

    int boxChanges = 0;
    box.onChange = [&] { ++boxChanges; };

    wrapper.getButton (2)->triggerClick();
    // triggerClick delivers the click through the message loop, so messages are pumped before the
    // check.
    testing_support::pumpMessages();

    EXPECT_EQ (box.getSelectedId(), 3);
    // Exactly one change reaches the box for one click.
    EXPECT_EQ (boxChanges, 1);
    EXPECT_TRUE (wrapper.getButton (2)->getToggleState());
    EXPECT_FALSE (wrapper.getButton (0)->getToggleState());
}
