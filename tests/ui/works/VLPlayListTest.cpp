#include "ui/works/VLPlayList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> listOf(int count) {
    std::vector<std::string> wids;
    for (int n = 0; n < count; ++n)
        wids.push_back(std::to_string(5001 + n));
    return wids;
}

// Where each way of moving lands, from every place of short lists, in both
// modes: the bar's next ignores single repeat, the remote next and a work's
// end follow it, both previous moves wrap to the last.
TEST(VLPlayListTest, everyMoveLandsOnTheIndexTheCycleModeAsks) {
    struct Case {
        int count;
        int64_t index;
        int mode;
        int64_t barNext, barPrevious, remoteNext, remotePrevious, naturalEnd;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0, 0}, {2, 0, 0, 1, 1, 1, 1, 1},
        {2, 0, 1, 1, 1, 0, 1, 0}, {2, 1, 0, 0, 0, 0, 0, 0}, {2, 1, 1, 0, 0, 1, 0, 1},
        {3, 0, 0, 1, 2, 1, 2, 1}, {3, 0, 1, 1, 2, 0, 2, 0}, {3, 1, 0, 2, 0, 2, 0, 2},
        {3, 1, 1, 2, 0, 1, 0, 1}, {3, 2, 0, 0, 1, 0, 1, 0}, {3, 2, 1, 0, 1, 2, 1, 2},
    };
    using Move = std::function<int64_t(VLPlayList&)>;
    const std::pair<const char*, Move> moves[] = {
        {"bar next", [](VLPlayList& list) { return list.getNextPlayIndexWithOutPlayCycle(); }},
        {"bar previous", [](VLPlayList& list) { return list.getPreviousPlayIndex(); }},
        {"remote next", [](VLPlayList& list) { return list.getNextPlayIndex(); }},
        {"remote previous", [](VLPlayList& list) { return list.getPreviousPlayIndex(); }},
        {"natural end", [](VLPlayList& list) { return list.getNextPlayIndex(); }},
    };
    for (const Case& c : cases) {
        const int64_t wanted[] = {c.barNext, c.barPrevious, c.remoteNext, c.remotePrevious, c.naturalEnd};
        for (size_t m = 0; m < std::size(moves); ++m) {
            SCOPED_TRACE(std::to_string(c.count) + " works, index " + std::to_string(c.index) + ", mode " +
                         std::to_string(c.mode) + ", " + moves[m].first);
            VLPlayList list;
            list.reset(listOf(c.count), c.index);
            list.setPlayCycleMode(c.mode);
            EXPECT_EQ(moves[m].second(list), wanted[m]);
            EXPECT_EQ(list.index(), wanted[m]);
            EXPECT_EQ(list.getCurrentWid(), std::to_string(5001 + wanted[m]));
        }
    }
}

// A work taken out of the list (its owner deleted it): list play goes on with
// the work after it, single repeat with the one before, or the first.
TEST(VLPlayListTest, aRemovedWorkLeavesTheNextMoveOnItsNeighbour) {
    struct Case {
        int64_t removed;
        int mode;
        std::string plays;
    };
    const Case cases[] = {{1, 0, "5003"}, {1, 1, "5001"}, {0, 0, "5002"},
                          {0, 1, "5002"}, {2, 0, "5001"}, {2, 1, "5002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("removed " + std::to_string(c.removed) + ", mode " + std::to_string(c.mode));
        VLPlayList list;
        list.reset(listOf(3), c.removed);
        list.setPlayCycleMode(c.mode);
        list.removeCurrent();
        EXPECT_EQ(list.count(), 2);
        list.getNextPlayIndex();
        EXPECT_EQ(list.getCurrentWid(), c.plays);
    }
}

TEST(VLPlayListTest, anIndexOutsideTheListNamesNoWork) {
    for (int64_t index : {int64_t{-1}, int64_t{3}, int64_t{100}}) {
        VLPlayList list;
        list.reset(listOf(3), index);
        EXPECT_FALSE(list.indexInList()) << index;
        EXPECT_EQ(list.getCurrentWid(), "") << index;
    }
    VLPlayList empty;
    empty.reset({}, 0);
    EXPECT_FALSE(empty.indexInList());
    EXPECT_EQ(empty.getNextPlayIndex(), 0);
}

} // namespace
