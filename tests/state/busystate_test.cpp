/*
 * Checks BusyState, which lets only one Command run at a time. A Command built while another runs
 * converts to false, and ending it leaves the running command current. Listeners are called when a
 * command starts and when it ends. abort clears the run flag only of its owner's command, and that
 * command stays busy until it ends.
 */
#include "state/busystate.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BusyState, OneCommandAtATime)
{
    BusyState busy;
    std::vector<bool> seen;
    // The listener records busy() each time it is called, once true at the start and once false at
    // the end.
    const int id = busy.addListener([&] { seen.push_back(busy.busy()); });
    {
        BusyState::Command grid(busy, CommandOwner::AttrGrid);
        ASSERT_TRUE(grid);
        EXPECT_TRUE(busy.runsFor(CommandOwner::AttrGrid));
        {
            // Started from inside the grid's pumps: refused, and its end
            // leaves the running command alone.
            BusyState::Command search(busy, CommandOwner::Search);
            EXPECT_FALSE(search);
            BusyState::Command again(busy, CommandOwner::AttrGrid);
            EXPECT_FALSE(again);
        }
        EXPECT_TRUE(grid.runFlag());
        EXPECT_EQ(busy.current(), &grid);
    }
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    busy.removeListener(id);
    BusyState::Command text(busy, CommandOwner::TextTab);
    EXPECT_TRUE(text);
    // Once its listener is removed, the TextTab start adds nothing to seen.
    EXPECT_EQ(seen.size(), 2u);
}

TEST(BusyState, AnAbortStopsOnlyItsOwnersCommand)
{
    BusyState busy;
    EXPECT_FALSE(busy.abort(CommandOwner::TextTab));  // nothing runs
    BusyState::Command text(busy, CommandOwner::TextTab);
    EXPECT_FALSE(busy.abort(CommandOwner::AttrGrid));
    EXPECT_FALSE(busy.abort(CommandOwner::Search));
    EXPECT_TRUE(text.runFlag());
    EXPECT_TRUE(busy.abort(CommandOwner::TextTab));
    EXPECT_FALSE(text.runFlag());
    EXPECT_TRUE(busy.busy());  // it ends at its next poll, not at the click
}

TEST(BusyState, EndingEarlyLetsTheNextOneStart)
{
    BusyState busy;
    int changes = 0;
    busy.addListener([&] { ++changes; });
    BusyState::Command first(busy, CommandOwner::Search);
    // The second end() does nothing, so changes is 3: the first start, the first end and the
    // second start.
    first.end();
    first.end();
    EXPECT_FALSE(busy.busy());
    BusyState::Command second(busy, CommandOwner::TextTab);
    EXPECT_TRUE(second);
    EXPECT_EQ(changes, 3);
}
