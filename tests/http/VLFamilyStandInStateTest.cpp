/*
 * Drives the family request model, and in one test the live room model, against the in-process
 * server, and checks both the decoded answers and the server's database. A test logs in as a user,
 * sends through run or fetch, which wait for a callback, and reads rows back with stateValue.
 * Expected counts, names and points come from the seeded families, so a change to the seed changes
 * them too. Steps within a test build on each other, because an accepted request alters the rows
 * that later checks read.
 */
#include "FamilyStandInFixture.h"

#include "base/category/NSStringExtended.h"

namespace {

// Families answered from the stand-in's state: joining, the hand-over, the
// family home, the boards and what reaches the stand-in of the free texts.
class VLFamilyStandInStateTest : public FamilyStandInFixture {};

TEST_F(VLFamilyStandInStateTest, applyingIsJudgedByWhereTheUserStands) {
    addUser("30001");
    // Joins the fid:uid pairs into one string, so a single comparison shows a row added or removed
    // by any of the refusals.
    const std::string applications = "SELECT group_concat(fid || ':' || uid) FROM family_applications";
    const std::string before = stateValue(applications);
    struct Case {
        const char* uid;
        int64_t fid;
        int64_t status;
        const char* text;
    };
    // 20005 has an application waiting at family 1 and 10001 belongs to family 1. The same two
    // users therefore get one code for family 2 and another for family 1: 605 against 607, and 606
    // against 608.
    const Case cases[] = {
        {"30001", 99, 601, "操作失败，家族审核未通过或家族已解散"},
        {"20005", 2, 605, "操作失败，您已申请加入其他家族，取消申请后重试"},
        {"10001", 2, 606, "操作失败，您已加入其他家族"},
        {"20005", 1, 607, "操作失败，您已申请加入该家族，请等待审核"},
        {"10001", 1, 608, "操作失败，您已经是该家族成员"},
    };
    for (const auto& c : cases) {
        logInAs(c.uid);
        Outcome outcome = run([&](auto ok, auto fail) { model().applyFamilyWithfid(c.fid, ok, fail); });
        ASSERT_TRUE(outcome.error) << c.uid << " to " << c.fid;
        EXPECT_EQ(outcome.error->code, c.status) << c.uid << " to " << c.fid;
        // lastAlert returns the newest alert, so it has to be compared before the next request can
        // add one.
        EXPECT_EQ(lastAlert(), c.text) << c.uid << " to " << c.fid;
    }
    EXPECT_EQ(stateValue(applications), before) << "a refusal changes nothing";

    // The user refused for family 99 is accepted by family 3, so that refusal came from the target
    // and not from the user.
    logInAs("30001");
    EXPECT_FALSE(run([&](auto ok, auto fail) { model().applyFamilyWithfid(3, ok, fail); }).error);
    EXPECT_EQ(stateValue("SELECT fid FROM family_applications WHERE uid = '30001'"), "3");
    // Withdrawn with the same request that leaves a family.
    EXPECT_FALSE(run([&](auto ok, auto fail) { model().cancelApplyFamilyWithfid(3, ok, fail); }).error);
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM family_applications WHERE uid = '30001'"), "0");
}

TEST_F(VLFamilyStandInStateTest, onlyTheLeaderHandsTheFamilyOverToAMember) {
    // The family, the contact fields and the reason stay fixed, so the outcome depends on who is
    // logged in and on the receiver.
    auto transfer = [&](const std::string& to) {
        return run([&](auto ok, auto fail) {
            model().fetchFamilyLeaderTransferWithFid("1", to, "Orin", "13800000000", "12345", "moving", ok,
                                                     fail);
        });
    };
    struct Case {
        const char* caller;
        const char* to;
        int64_t status;
        const char* text;
    };
    // 10001 is refused for not being the leader, although 20003 is a valid receiver. The leader is
    // then refused for naming an outsider, and for naming the leader's own account.
    const Case refusals[] = {
        {"10001", "20003", 203, "权限不足，只有家族长才能申请移交家族长权限!"},
        {"20001", "20004", 205, "新家族长必须为本家族成员"},
        {"20001", "20001", 206, "被移交人已经是本家族族长"},
    };
    for (const auto& c : refusals) {
        logInAs(c.caller);
        Outcome outcome = transfer(c.to);
        ASSERT_TRUE(outcome.error) << c.caller << " to " << c.to;
        EXPECT_EQ(outcome.error->code, c.status) << c.caller << " to " << c.to;
        EXPECT_EQ(lastAlert(), c.text) << c.caller << " to " << c.to;
    }
    // A hand-over stored by one of the refusals would still be waiting and would turn the accepted
    // request below into a 204.
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM family_transfers"), "0");

    logInAs("20001");
    EXPECT_FALSE(transfer("20003").error);
    EXPECT_EQ(stateValue("SELECT to_uid FROM family_transfers WHERE fid = 1"), "20003");
    // 20002 is a member as well and would do as a receiver, so the 204 comes from the hand-over to
    // 20003 that still waits.
    Outcome again = transfer("20002");
    ASSERT_TRUE(again.error);
    EXPECT_EQ(again.error->code, 204);
    EXPECT_EQ(lastAlert(), "移交正在审核中，不能重复申请");
    auto family = fetch<std::shared_ptr<VLFamilyInfo>>(
        [&](auto ok, auto fail) { model().fetchFamilyInfocWithfid(1, ok, fail); });
    ASSERT_TRUE(family && *family);
    // The same leader reads true in theFamilyHomeIsReadFromState, where no hand-over is waiting.
    EXPECT_FALSE((*family)->transfer) << "no second hand-over while one waits";
}

TEST_F(VLFamilyStandInStateTest, theFamilyHomeIsReadFromState) {
    logInAs("20001");
    auto family = fetch<std::shared_ptr<VLFamilyInfo>>(
        [&](auto ok, auto fail) { model().fetchFamilyInfocWithfid(1, ok, fail); });
    // fetch returns an optional that holds a shared pointer. The first check proves that the
    // success block ran, the second that it delivered a family.
    ASSERT_TRUE(family && *family);
    EXPECT_EQ((*family)->fname.value_or(""), "星河");
    EXPECT_EQ((*family)->membercnt, 4);
    EXPECT_EQ((*family)->relationRole, 1);
    // The one application is 20005's, which the applicant list further down returns.
    EXPECT_EQ((*family)->applycnt, 1);
    EXPECT_TRUE((*family)->transfer);

    auto members = fetch<VLHTTPFamilyModel::Members>(
        [&](auto ok, auto fail) { model().fetchFamilyMemeberWithFamilyId(1, 0, ok, fail); });
    ASSERT_TRUE(members);
    // The list has to agree with membercnt above. It is an assertion because the next line indexes
    // into the list.
    ASSERT_EQ(members->userInfo.size(), 4u);
    EXPECT_EQ(members->userInfo[0]->uid, 20001) << "the leader first";
    EXPECT_EQ(members->frole.value_or(0), 1);

    // The last number selects the kind of entry: 1 gives the posts, while
    // recommendingAndLeavingFollowTheRoles passes 3 and gets a membership event.
    auto posts = fetch<std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>>>(
        [&](auto ok, auto fail) { model().fetchFamilyHomeDynamicWithFid(1, 1, 1, ok, fail); });
    ASSERT_TRUE(posts);
    ASSERT_EQ(posts->size(), 2u);
    EXPECT_EQ((*posts)[0]->content.value_or(""), "欢迎") << "newest first";
    auto works = fetch<std::vector<std::shared_ptr<OpusInfo>>>(
        [&](auto ok, auto fail) { model().fetchFamilyWorkListWithfid(1, 1, ok, fail); });
    ASSERT_TRUE(works);
    ASSERT_EQ(works->size(), 1u);
    EXPECT_EQ((*works)[0]->kid, 5002);
    auto comments = fetch<std::vector<std::shared_ptr<VLFamilyDynamicCommentInfo>>>(
        [&](auto ok, auto fail) { model().fetchFamilyDynamicCommentWithAid(1, ok, fail); });
    ASSERT_TRUE(comments);
    ASSERT_EQ(comments->size(), 1u);
    EXPECT_EQ((*comments)[0]->content.value_or(""), "你好");

    auto applicants =
        fetch<nlohmann::json>([&](auto ok, auto fail) { model().fetchFamilyApplyListWithFid(1, ok, fail); });
    ASSERT_TRUE(applicants && applicants->is_array() && applicants->size() == 1u);
    EXPECT_EQ((*applicants)[0]["uid"], 20005);
    // A wealth of 1400 lies between the second level at 1000 and the third at 3000.
    auto achievement = fetch<nlohmann::json>(
        [&](auto ok, auto fail) { model().fetchFamilyArchievementWithFamilyId(1, ok, fail); });
    ASSERT_TRUE(achievement);
    EXPECT_EQ((*achievement)["level"], 2);
    EXPECT_EQ((*achievement)["nick"], "村落");
    // What is still missing to the next level: 3000 - 1400 = 1600.
    EXPECT_EQ((*achievement)["leave"], 1600);
}

TEST_F(VLFamilyStandInStateTest, theFeedAndTheSmallerReadsComeFromState) {
    logInAs("10001");
    auto feed = fetch<VLHTTPFamilyModel::Feed>(
        [&](auto ok, auto fail) { model().fetchFamilyDynamicWithPage(1, 0, ok, fail); });
    ASSERT_TRUE(feed);
    ASSERT_EQ(feed->list.size(), 1u);
    EXPECT_EQ(feed->list[0]->wname.value_or(""), "Blue Sky");
    ASSERT_TRUE(feed->myfamily);
    EXPECT_EQ((*feed->myfamily)["id"], 1);
    EXPECT_EQ((*feed->myfamily)["status"], 1);
    // The feed delivers the name percent-encoded. These are the UTF-8 bytes of 星河, which
    // fetchFamilyInfocWithfid returns already decoded.
    EXPECT_EQ((*feed->myfamily)["name"], "%E6%98%9F%E6%B2%B3");

    auto post = fetch<std::shared_ptr<VLFamilyHomeDynamicInfo>>(
        [&](auto ok, auto fail) { model().fetchOneFamilyHomeDynamicWithDid("1", ok, fail); });
    ASSERT_TRUE(post && *post);
    EXPECT_EQ((*post)->content.value_or(""), "大家好");
    // did stays 0 although post 1 was asked for, so the id cannot be read back from this result.
    EXPECT_EQ((*post)->did, 0);
    // 10001 is the viewer as well as the author, so this value does not tell whose role it is. The
    // last test in VLFamilyStandInTest.cpp separates the two by reading one post as four users.
    EXPECT_EQ((*post)->fmrole, 10) << "a plain member wrote it";

    Outcome relation = run([&](auto ok, auto fail) { model().fetchFamilyRelation(ok, fail); });
    ASSERT_TRUE(relation.value);
    const auto& msg = VLHTTPBaseModel::objectOf(*relation.value, "msg");
    // value() falls back to 0 when the key is missing, so an answer without fid or sta fails here
    // instead of throwing.
    EXPECT_EQ(msg.value("fid", 0), 1);
    EXPECT_EQ(msg.value("sta", 0), 1) << "a member";
    Outcome notice = run([&](auto ok, auto fail) { model().fetchNoticeInfoWithNid(1, ok, fail); });
    ASSERT_TRUE(notice.value);
    EXPECT_FALSE(VLHTTPBaseModel::objectOf(*notice.value, "msg").value("content", "").empty());

    auto check = [&](const std::string& value, const std::string& type) {
        return run([&](auto ok, auto fail) { model().fetchCheckFamilyBadgeWithName(value, type, ok, fail); });
    };
    // A taken name or badge comes back as an error with 601, and a free one as plain success. The
    // caller learns the result from which block runs.
    ASSERT_TRUE(check("星河", "name").error);
    EXPECT_EQ(check("星河", "name").error->code, 601) << "taken";
    EXPECT_EQ(check("晨", "badge").error->code, 601);
    EXPECT_FALSE(check("新名", "name").error);
}

TEST_F(VLFamilyStandInStateTest, recommendingAndLeavingFollowTheRoles) {
    struct Case {
        const char* uid;
        int64_t wid;
        int64_t status; // 0: taken
        const char* text;
    };
    // The order of the rows matters. 20002's recommendation of work 5001 is accepted in the fourth
    // row, and that is why the leader's recommendation of the same work gets 604 in the fifth.
    const Case recommendations[] = {
        {"10001", 5001, 602, "无权限操作"},     {"20004", 5001, 601, "无权限操作"},
        {"20002", 99999, 606, "该作品不存在"},  {"20002", 5001, 0, ""},
        {"20001", 5001, 604, "该歌曲已被推荐"},
    };
    for (const auto& c : recommendations) {
        logInAs(c.uid);
        Outcome outcome =
            run([&](auto ok, auto fail) { model().fetchRecFamilyWorkWithFid(1, c.wid, ok, fail); });
        // An accepted request leaves error null, which is mapped to the table's 0 so that one
        // comparison covers both outcomes.
        EXPECT_EQ(outcome.error ? outcome.error->code : 0, c.status) << c.uid << " " << c.wid;
        // After an accepted request lastAlert may still return the refusal of the row before, so
        // the text is compared for refusals only.
        if (c.status) {
            EXPECT_EQ(lastAlert(), c.text) << c.uid << " " << c.wid;
        }
    }
    // One row means that 20002's recommendation was stored and the leader's repeat added nothing.
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM family_works WHERE fid = 1 AND wid = 5001"), "1");

    logInAs("20001");
    Outcome leader = run([&](auto ok, auto fail) { model().cancelApplyFamilyWithfid(1, ok, fail); });
    ASSERT_TRUE(leader.error);
    EXPECT_EQ(leader.error->code, 605) << "the leader cannot leave";
    logInAs("10001");
    EXPECT_FALSE(run([&](auto ok, auto fail) { model().cancelApplyFamilyWithfid(1, ok, fail); }).error);
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM family_members WHERE uid = '10001'"), "0");
    // The reader has just left the family, so its events can be read by someone who is not a
    // member.
    auto events = fetch<std::vector<std::shared_ptr<VLFamilyHomeDynamicInfo>>>(
        [&](auto ok, auto fail) { model().fetchFamilyHomeDynamicWithFid(1, 1, 3, ok, fail); });
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    EXPECT_EQ((*events)[0]->actStatus, 2) << "left the family";
}

TEST_F(VLFamilyStandInStateTest, boardsFollowTheFamiliesActivity) {
    logInAs("10001");
    // Returns the family ids in board order, paired with the entry of the viewer's own family.
    // When the fetch fails the list is empty and the entry null, so the checks fail without a
    // crash.
    auto board = [&](int type) {
        auto got = fetch<VLHTTPFamilyModel::Board>(
            [&](auto ok, auto fail) { model().fetchFamilyRankWithFid(1, type, ok, fail); });
        std::vector<int64_t> order;
        for (const auto& family : got.value_or(VLHTTPFamilyModel::Board{}).ph)
            order.push_back(family->fid);
        return std::pair(order, got ? got->myph : nullptr);
    };
    // Seeded: family 2 earned 200 points five hours ago, family 1 50 two hours
    // and 120 three days ago, family 3 80 eight days ago.
    auto [day, myDay] = board(0);
    // Recent points alone count here: 200 for family 2, 50 for family 1 and none for family 3,
    // whose 80 are eight days old.
    EXPECT_EQ(day, (std::vector<int64_t>{2, 1, 3}));
    ASSERT_TRUE(myDay);
    EXPECT_EQ(myDay->fsort, 2);
    EXPECT_EQ(myDay->fhotcost, 50);
    auto [week, myWeek] = board(1);
    EXPECT_EQ(week, (std::vector<int64_t>{2, 1, 3}));
    ASSERT_TRUE(myWeek);
    // The week takes in the points from three days ago as well: 50 + 120 = 170. That is still
    // below family 2's 200, so the order is the same as for the day.
    EXPECT_EQ(myWeek->fhotcost, 170);
    EXPECT_EQ(board(2).first, (std::vector<int64_t>{3, 2, 1})) << "newest first";

    // strftime('%s', 'now') stamps the row with the current Unix time, which puts it inside the
    // day. Family 3 then has 500 points against 200 and moves from last to first.
    stateRun("INSERT INTO family_activity VALUES (3, '20006', strftime('%s', 'now'), 500, 0)");
    EXPECT_EQ(board(0).first, (std::vector<int64_t>{3, 2, 1}));

    auto total = fetch<VLHTTPFamilyModel::TotalBoard>(
        [&](auto ok, auto fail) { model().fetchFamilyRankTotalListWithFid(1, 1, 2, ok, fail); });
    ASSERT_TRUE(total && total->ph);
    // Two entries come back although there are three families, so the viewer's own family is read
    // from myph and not searched for in the list.
    ASSERT_EQ(total->ph->size(), 2u);
    EXPECT_EQ((*total->ph)[0]->fid, 2);
    EXPECT_EQ((*total->ph)[0]->fwealthcount, 2500);
    ASSERT_TRUE(total->myph);
    // The same wealth of 1400 from which the achievement in theFamilyHomeIsReadFromState works out
    // its level.
    EXPECT_EQ(total->myph->fwealthcount, 1400);

    auto search = [&](const std::string& text) {
        return fetch<VLHTTPFamilyModel::SearchResult>(
                   [&](auto ok, auto fail) { model().fetchSearchFamilyListWithKeyWord(text, ok, fail); })
            .value_or(VLHTTPFamilyModel::SearchResult{});
    };
    auto found = search("星");
    ASSERT_EQ(found.list.size(), 1u);
    EXPECT_EQ(found.list[0]->fid, 1);
    // One family matches but three are recommended, so reclist is not limited to the matches.
    EXPECT_EQ(found.reclist.size(), 3u);
    // An empty keyword finds nothing instead of listing all families.
    EXPECT_TRUE(search("").list.empty());
    EXPECT_TRUE(search("无此家族").list.empty());
}

TEST_F(VLFamilyStandInStateTest, membersRankByTheirOwnContributions) {
    logInAs("10001");
    auto points = fetch<VLHTTPFamilyModel::SevenDays>(
        [&](auto ok, auto fail) { model().fetchFamilyUserPointSevenDaysListWithFid(1, ok, fail); });
    ASSERT_TRUE(points && points->ph);
    std::vector<int64_t> order;
    for (const auto& rank : *points->ph)
        order.push_back(rank->uid);
    // 20002's points are ten days old: outside the week, so 0 like 20003's.
    EXPECT_EQ(order, (std::vector<int64_t>{20001, 10001, 20002, 20003}));
    // The leader's 120 and the viewer's 50 add up to the 170 that boardsFollowTheFamiliesActivity
    // expects for family 1 in the week.
    EXPECT_EQ((*points->ph)[0]->phtotal, 120);
    ASSERT_TRUE(points->myph);
    EXPECT_EQ((*points->myph)["phtotal"], 50);

    auto all = fetch<VLHTTPFamilyModel::Contributions>(
        [&](auto ok, auto fail) { model().fetchFamilyContributionRankListWithFid(1, ok, fail); });
    ASSERT_TRUE(all && all->wealthList);
    EXPECT_EQ((*all->wealthList)[2]->uid, 20002);
    EXPECT_EQ((*all->wealthList)[2]->phtotal, 200) << "all time counts old wealth";

    // The dividend record is the leader's alone.
    Outcome refused = run([&](auto ok, auto fail) {
        // run supplies a success block for JSON, but this request delivers records. The lambda
        // drops them and passes on an empty value, which is enough because the request is expected
        // to fail.
        model().fetchFamilyDividendRecordWith(
            "1", 1, 20, [ok](const auto&) { ok(std::nullopt); }, fail);
    });
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, 203);
    EXPECT_EQ(lastAlert(), "无权限查看分红记录");
    logInAs("20001");
    // This payout creates the one record read below. The amounts go out as the texts 30 and 5 and
    // come back as the numbers qc and shell.
    ASSERT_FALSE(run([&](auto ok, auto fail) {
                     model().fetchFamilyDividendWithFid("1", "10001", "30", "5", ok, fail);
                 }).error);
    auto records = fetch<VLHTTPFamilyModel::Records>(
        [&](auto ok, auto fail) { model().fetchFamilyDividendRecordWith("1", 1, 20, ok, fail); });
    // Records can itself be empty, and fetch wraps it in another optional. The first star removes
    // fetch's layer, the second reaches the list.
    ASSERT_TRUE(records && *records);
    ASSERT_EQ((*records)->size(), 1u);
    EXPECT_EQ((**records)[0]->toUid, "10001");
    EXPECT_EQ((**records)[0]->qc, 30);
    EXPECT_EQ((**records)[0]->shell, 5);
}

TEST_F(VLFamilyStandInStateTest, freeTextsArriveIntact) {
    // Holds characters that would damage an unescaped query: & and = split parameters, # starts a
    // fragment, + can be read as a space, and the last character takes several bytes in UTF-8.
    const std::string text = "a&b=c#d+e 中";
    logInAs("20001");
    auto& rooms = VLHTTPFactory::defaultLiveRoomModel();
    using Done = std::function<void()>;
    // path is a fragment of the request path, and keys are the parameters that must arrive equal
    // to text. send starts the request and calls its argument once an answer is in.
    struct Case {
        const char* path;
        std::vector<const char*> keys;
        std::function<void(Done)> send;
    };
    auto json = [](Done done) {
        // Success and failure both just report completion, because the check is on the request the
        // server recorded and not on its answer. done is copied into both blocks, so they stay
        // usable after send has returned.
        return std::pair([done](const auto&) { done(); }, [done](const NSErrorPtr&) { done(); });
    };
    const Case cases[] = {
        {"/SearchFm",
         {"value"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().fetchSearchFamilyListWithKeyWord(text, ok, fail);
         }},
        {"/CheckFmNameBadge",
         {"value"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().fetchCheckFamilyBadgeWithName(text, "name", ok, fail);
         }},
        {"/FamilyPost",
         {"msg"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().postFamilyDynamicWithfid(1, text, "", ok, fail);
         }},
        {"/FmPostComment",
         {"content", "tid"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().postFamilyDynamicCommentWithAid(1, text, text, ok, fail);
         }},
        {"/FmTransfer",
         {"name", "phone", "qq", "reason"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             // 20001 leads family 1 and 20003 is a member, so the hand-over is accepted and its
             // reason can be read from the table at the end.
             model().fetchFamilyLeaderTransferWithFid("1", "20003", text, text, text, text, ok, fail);
         }},
        {"/FamilyGroupMessage",
         {"message"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().fetchFamilyGroupSendingWithFid("1", text, ok, fail);
         }},
        {"/CreateFamily",
         {"name", "badge", "intro", "username", "phone", "qq"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().fetchCreateFamilyWithFamilyName(text, text, text, text, text, text, "x", ok, fail);
         }},
        {"/UpdateFmInfo",
         {"name", "intro"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             model().fetchUpdateFamilyWithFamilyId("1", text, text, "x", ok, fail);
         }},
        {"/zvsinger.s",
         {"name"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             rooms.fetchCreateRoomWithName(text, "", ok, fail);
         }},
        {"/zvsinger.s",
         {"name", "msg", "logo"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             rooms.fetchChangeRoomInfoWithRid("101", text, text, text, 3, ok, fail);
         }},
        {"/zvsinger.s",
         {"smsg"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             rooms.fetchSearchRoomList(text, 0, 20, ok, fail);
         }},
        // The queue keeps song names escaped; the request sends them plain.
        {"/zvsinger.s",
         {"songname"},
         [&](Done d) {
             auto [ok, fail] = json(d);
             rooms.fetchOpMicWithRid("101", "7", stringEncode(text), 0, false, ok, fail);
         }},
    };
    // Several cases share /zvsinger.s, and received returns the value from the last matching
    // request. Each case is therefore sent, awaited and checked before the next one starts.
    for (const auto& c : cases) {
        bool done = false;
        c.send([&] { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; })) << c.path;
        for (const char* key : c.keys)
            EXPECT_EQ(received(c.path, key), text) << c.path << " " << key;
    }
    // And the routes kept them as they came.
    EXPECT_EQ(stateValue("SELECT message FROM family_group_messages"), text);
    EXPECT_EQ(stateValue("SELECT reason FROM family_transfers WHERE fid = 1"), text);
    // The seed already holds comments and posts, so the row with the highest id is the one sent
    // above. Joining content and tid checks both columns in one read.
    EXPECT_EQ(stateValue("SELECT content || '|' || tid FROM family_comments ORDER BY id DESC LIMIT 1"),
              text + "|" + text);
    EXPECT_EQ(stateValue("SELECT msg FROM family_posts ORDER BY id DESC LIMIT 1"), text);
}

} // namespace
