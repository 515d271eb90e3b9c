/*
 * Feeds JSON replies to the store behind a home page and checks what it keeps. A first page
 * replaces a list and later pages add to it, while replies of the wrong shape count as empty. What
 * the calls hand out differs: the user lists come back as the live list itself, works come back
 * from parse and add as copies, and only the getter gives the live works. The owner's record is
 * replaced as a whole with each reply.
 */
#include "ui/square/HomePageDataManager.h"

#include "base/model/UserInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

// One user as the service sends it. tid is uid + 1, so a mix-up of the two ids shows. The picture
// address is percent-coded and HOT_NAME is a number sent as text, so both conversions are
// exercised.
json fan(int64_t uid, const std::string& name) {
    return {{"uid", uid},        {"tid", uid + 1},
            {"USER_NAME", name}, {"HEAD_PIC_PATH", "http%3A%2F%2Fp%2F1.jpg"},
            {"RANK_NAME", 3},    {"HOT_NAME", "4"}};
}

std::vector<int64_t> uids(const HomePageDataManager::UserList& users) {
    std::vector<int64_t> out;
    for (const auto& user : users)
        out.push_back(user->uid);
    return out;
}

// The fans and the follows lists behave alike: each is driven by its own pair.
struct UserListOps {
    const char* name;
    std::shared_ptr<HomePageDataManager::UserList> (HomePageDataManager::*parse)(const json&);
    std::shared_ptr<HomePageDataManager::UserList> (HomePageDataManager::*add)(const json&);
    std::shared_ptr<HomePageDataManager::UserList> (HomePageDataManager::*get)() const;
};

const UserListOps kUserLists[] = {
    {"fans", &HomePageDataManager::parseFansInfoList, &HomePageDataManager::addFansInfoList,
     &HomePageDataManager::getFansInfoList},
    {"follows", &HomePageDataManager::parsePayAttInfoList, &HomePageDataManager::addPayAttInfoList,
     &HomePageDataManager::getPayAttInfoList},
};

TEST(HomePageDataManager, userListsReplaceOnTheFirstPageAndAppendOnLaterOnes) {
    const json page1 = json::array({fan(1, "a"), fan(2, "b")});
    const json page2 = json::array({fan(2, "b"), fan(3, "c")});
    // The steps run in order on one store, and expected is the whole list after the step. Page 1
    // gives 1, 2 and page 2 makes it 1, 2, 2, 3, since repeats are kept. A bad later page changes
    // nothing, while a bad first page empties the list.
    struct Step {
        const char* what;
        bool firstPage;
        json list;
        std::vector<int64_t> expected;
    };
    const Step steps[] = {
        {"page 1", true, page1, {1, 2}},
        {"page 2 repeats user 2", false, page2, {1, 2, 2, 3}},
        {"a later empty page", false, json::array(), {1, 2, 2, 3}},
        {"a later page of nothing", false, json(), {1, 2, 2, 3}},
        {"a later page that is not a list", false, json{{"uid", 9}}, {1, 2, 2, 3}},
        {"an empty page 1", true, json::array(), {}},
        {"page 1 again", true, page1, {1, 2}},
        {"page 1 of nothing", true, json(), {}},
        {"page 1 that is not a list", true, json("text"), {}},
        {"elements that are not objects are left out", true, json::array({5, fan(7, "g"), nullptr}), {7}},
    };
    for (const auto& ops : kUserLists) {
        HomePageDataManager store;
        // Taken before the first parse and compared as a pointer after each step, so the store has
        // to refill the same list object. A holder of the list, such as a table, then sees later
        // changes without asking again.
        auto live = (store.*ops.get)();
        for (const auto& step : steps) {
            auto returned = step.firstPage ? (store.*ops.parse)(step.list) : (store.*ops.add)(step.list);
            EXPECT_EQ(uids(*returned), step.expected) << ops.name << ": " << step.what;
            EXPECT_EQ(returned, live) << ops.name << ": the live list is handed out";
        }
    }
}

TEST(HomePageDataManager, usersAreReadAsFanRows) {
    HomePageDataManager store;
    // The name is the percent-coded UTF-8 of 莉, so this shows that user names are decoded, unlike
    // the titles of works.
    store.parsePayAttInfoList(json::array({fan(5, "%E8%8E%89")}));
    const auto& user = *store.getPayAttInfoList()->front();
    EXPECT_EQ(user.uid, 5);
    EXPECT_EQ(user.tid, 6);
    EXPECT_EQ(user.nickName, "莉");
    EXPECT_EQ(user.pic, "http://p/1.jpg");
    EXPECT_EQ(user.richLevel, 3);
    EXPECT_EQ(user.hotLevel, 4) << "a number sent as text still counts";
}

TEST(HomePageDataManager, worksAreKeptAsSentAndTheLiveListIsTheStore) {
    HomePageDataManager store;
    // The coded title, the id as a number or as text, the null and the unknown field must all
    // survive, because works are stored as raw JSON.
    const json work1 = {{"id", 11}, {"title", "a%20b"}, {"extra", {1, 2}}};
    const json work2 = {{"id", "12"}, {"intro", nullptr}};
    auto parsed = store.parseOpusInfoList(json::array({work1, work2}));
    auto added = store.addOpusInfoList(json::array({work2}));
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0], work1) << "a work stays exactly as received";
    EXPECT_EQ(added[2], work2) << "a work on two pages is listed twice";

    store.getOpusInfoList()->erase(store.getOpusInfoList()->begin());
    EXPECT_EQ(store.getOpusInfoList()->size(), 2u) << "removing from the live list removes from the store";
    EXPECT_EQ(parsed.size(), 2u) << "the copy from parse does not follow";
    EXPECT_EQ(added.size(), 3u) << "the copy from add does not follow";

    // An empty or missing later page leaves the two works alone, while an empty first page clears
    // them.
    EXPECT_EQ(store.addOpusInfoList(json()).size(), 2u);
    EXPECT_EQ(store.addOpusInfoList(json::array()).size(), 2u);
    EXPECT_TRUE(store.parseOpusInfoList(json::array()).empty());
    EXPECT_TRUE(store.getOpusInfoList()->empty());
}

TEST(HomePageDataManager, theOwnersRecordIsReplacedWhole) {
    HomePageDataManager store;
    EXPECT_EQ(store.getUserInfo()->uid, 0) << "an empty record before the first reply";
    store.parseUserInfo({{"id", 7}, {"fanscot", 3}, {"attscot", 2}, {"workscot", 1}, {"nickname", "Bo"}});
    EXPECT_EQ(store.getUserInfo()->fans, 3);
    // The first round starts from a record with 3 fans, so zeros afterwards show that a reply that
    // is not an object clears the old values and does not leave them standing.
    for (const json& nothing : {json(), json::array({1}), json("text")}) {
        auto user = store.parseUserInfo(nothing);
        EXPECT_EQ(user, store.getUserInfo());
        EXPECT_EQ(user->uid, 0) << nothing.dump();
        EXPECT_EQ(user->fans + user->atts + user->works, 0) << nothing.dump();
    }
    // Fields of the wrong type read as 0 and must not throw, even when the whole reply is an
    // object.
    auto mistyped = store.parseUserInfo({{"id", "x"}, {"fanscot", "many"}, {"fc", {1}}, {"signature", 5}});
    EXPECT_EQ(mistyped->uid, 0);
    EXPECT_EQ(mistyped->fans, 0);
    EXPECT_EQ(mistyped->visitorCount, 0);
}

} // namespace
