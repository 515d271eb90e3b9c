#include "ModelStandInFixture.h"

#include "base/category/NSStringExtended.h"
#include "devservice/server/LiveRoomRoutes.h"
#include "http/VLHTTPFactory.h"

#include <sqlite3.h>

using devservice::ScriptedReply;

namespace {

// What one request handed to its blocks.
struct RoomOutcome {
    // Both blocks set this last, after storing what they were given, so a wait ends on failure as
    // well as on success.
    bool done = false;
    nlohmann::json value;
    // Empty is also a valid success here: an upload answer that is not JSON arrives as no value,
    // so only done tells that the request ended.
    std::optional<nlohmann::json> upload;
    NSErrorPtr error;
};

class VLHTTPLiveRoomModelTest : public ModelStandInFixture {
protected:
    VLHTTPLiveRoomModel& model() { return VLHTTPFactory::defaultLiveRoomModel(); }

    // The block keeps a reference to the outcome, not a copy, so the outcome must outlive the
    // request.
    VLHTTPLiveRoomModel::ValueSuccess succeed(RoomOutcome& outcome) {
        return [&outcome](const nlohmann::json& value) {
            outcome.value = value;
            outcome.done = true;
        };
    }
    VLHTTPBaseModel::Failure fail(RoomOutcome& outcome) {
        return [&outcome](const NSErrorPtr& error) {
            outcome.error = error;
            outcome.done = true;
        };
    }
    // An ASSERT returns only from the function it stands in, so after a time-out the test body
    // goes on and its own checks see an outcome still at its defaults.
    void wait(RoomOutcome& outcome) { ASSERT_TRUE(runUntil([&] { return outcome.done; })); }
};

TEST_F(VLHTTPLiveRoomModelTest, aGuestIdentityFromTheServiceMakesTheNextCommands) {
    RoomOutcome guest;
    model().fetchAnonyUserInfoWithBlock(succeed(guest), fail(guest));
    wait(guest);
    ASSERT_FALSE(guest.error);
    auto& login = LoginManager::defaultManager();
    const std::string uid = login.getUID();
    EXPECT_TRUE(login.isAnonyUser());
    // The service sends the uid as a JSON number while the login manager holds text, hence the
    // conversion before comparing.
    EXPECT_EQ(uid, std::to_string(guest.value["user"]["uid"].get<int64_t>()));
    EXPECT_EQ(login.getSID(), guest.value["user"]["sid"].get<std::string>());

    RoomOutcome enter;
    // Only the room is passed. The uid and sid in the request line checked below must therefore
    // come from the guest login.
    model().fetchEnterRoomWithID("101", succeed(enter), fail(enter));
    wait(enter);
    ASSERT_FALSE(enter.error) << enter.error->localizedDescription;
    EXPECT_EQ(stringDecode(enter.value["roomname"].get<std::string>()), "夜曲");
    EXPECT_EQ(enter.value["micinfo"], nlohmann::json::object()) << "nobody sings";
    // The chat's signatures are numbers, sent back as 64-bit integers.
    EXPECT_GT(enter.value["chatroom"]["channel"]["login"]["sig"].get<int64_t>(), 0);
    // Selecting the uid itself makes a missing presence row differ from the expected text.
    EXPECT_EQ(stateValue("SELECT uid FROM live_presence WHERE rid = 101 AND uid = '" + uid + "'"), uid);
    const auto sent = seen().back();
    // The leading ampersand and the joined string pin the order uid, sid, rid, token. The token's
    // value is left open.
    EXPECT_NE(sent.target.find("&uid=" + uid + "&sid=" + login.getSID() + "&rid=101&token="), std::string::npos);
}

TEST_F(VLHTTPLiveRoomModelTest, theServiceRefusesWhatTheCallersRoleDoesNotAllowAndKeepsItsState) {
    logInAs("10001"); // a listener in room 101
    // Taken after the login, so a kick that wrongly removed somebody would show as a different
    // count at the end.
    const std::string before = stateValue("SELECT COUNT(*) FROM live_presence");
    // The calls differ in their arguments, so each is wrapped to take just an outcome. Each would
    // leave its mark in a different table, which is why four separate state checks follow the
    // loop.
    for (auto send : std::vector<std::function<void(RoomOutcome&)>>{
             [&](RoomOutcome& o) { model().fetchKickOutOfRoomWithRID("101", "20003", succeed(o), fail(o)); },
             [&](RoomOutcome& o) { model().fetchMuteWithRID("101", "20003", true, succeed(o), fail(o)); },
             [&](RoomOutcome& o) { model().fetchChangeRoomManagerWithRid("101", "10001", true, succeed(o), fail(o)); },
             [&](RoomOutcome& o) {
                 model().fetchChangeRoomInfoWithRid("101", "mine", "", "", 3, succeed(o), fail(o));
             }}) {
        RoomOutcome outcome;
        send(outcome);
        wait(outcome);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, 3);
    }
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM live_mutes"), "0");
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM live_admins WHERE uid = '10001'"), "0");
    EXPECT_EQ(stateValue("SELECT name FROM live_rooms WHERE rid = 101"), "夜曲");
    EXPECT_EQ(stateValue("SELECT COUNT(*) FROM live_presence"), before);

    logInAs("20001"); // the owner
    RoomOutcome mute;
    // The same mute that was refused above now passes, which shows that the caller's role made the
    // difference and not the form of the request.
    model().fetchMuteWithRID("101", "20003", true, succeed(mute), fail(mute));
    wait(mute);
    EXPECT_FALSE(mute.error);
    EXPECT_EQ(stateValue("SELECT uid FROM live_mutes WHERE rid = 101"), "20003");
}

TEST_F(VLHTTPLiveRoomModelTest, freeTextsAndDecodedSongNamesArriveIntact) {
    logInAs("10001");
    // Holds characters that would split a query, end it or turn into a space if they were sent
    // unescaped, plus one outside ASCII.
    const std::string text = "a&b=c#d+e 中";
    RoomOutcome change;
    model().fetchChangeRoomInfoWithRid("100", text, text, text, 3, succeed(change), fail(change));
    wait(change);
    ASSERT_FALSE(change.error) << change.error->localizedDescription;
    // Joining the columns checks them in one query. The 3 passed as the last number is stored as
    // 180, sixty times as much.
    EXPECT_EQ(stateValue("SELECT name || '|' || msg || '|' || logo || '|' || mictime FROM live_rooms WHERE rid = 100"),
              text + "|" + text + "|" + text + "|180");

    RoomOutcome queue;
    // The song name goes in already escaped, and the table must end up with the plain "Blue Moon",
    // neither the escaped form nor one escaped twice.
    model().fetchOpMicWithRid("100", "55", "Blue%20Moon", 0, false, succeed(queue), fail(queue));
    wait(queue);
    ASSERT_FALSE(queue.error);
    RoomOutcome list;
    std::vector<std::shared_ptr<VLMicOrderInfo>> mics;
    // This call hands over typed entries instead of JSON, so it needs its own block; the outcome
    // only carries done and the error.
    model().fetchMicListWithRid(
        "100",
        [&](const auto& entries) {
            mics = entries;
            list.done = true;
        },
        fail(list));
    wait(list);
    ASSERT_EQ(mics.size(), 1u);
    EXPECT_EQ(mics[0]->songid, "55");
    EXPECT_EQ(stateValue("SELECT songname FROM live_mics WHERE rid = 100"), "Blue Moon");
}

TEST_F(VLHTTPLiveRoomModelTest, repliesOfOtherShapesGiveTheDefaults) {
    logInAs("10001");
    service().scriptNext("live_room", "/zvsinger.s", ScriptedReply(200, R"({"status":1})"));
    RoomOutcome list;
    // Starts at a count the reply cannot give, so the 0 checked later proves that the success
    // block ran.
    size_t count = 99;
    model().fetchMicListWithRid(
        "100",
        [&](const auto& entries) {
            count = entries.size();
            list.done = true;
        },
        fail(list));
    wait(list);
    EXPECT_EQ(count, 0u);

    // The list mixes an object with the bare number 5. The number is skipped, leaving one room,
    // and the absent top list comes out empty.
    service().scriptNext("live_room", "/zvsinger.s",
                         ScriptedReply(200, R"({"status":1,"rcm":[{"rid":7,"rname":"r"}, 5]})"));
    RoomOutcome top;
    VLHTTPLiveRoomModel::TopRooms rooms;
    model().fetchTopRoomList(
        [&](const VLHTTPLiveRoomModel::TopRooms& got) {
            rooms = got;
            top.done = true;
        },
        fail(top));
    wait(top);
    ASSERT_EQ(rooms.rcm.size(), 1u);
    EXPECT_EQ(rooms.rcm[0]->rname, "r");
    EXPECT_TRUE(rooms.top.empty());

    // The HTTP status is 200, yet a status of 5 in the body must lead to the failure block.
    service().scriptNext("live_room", "/zvsinger.s", ScriptedReply(200, R"({"status":5,"statusdesc":"token"})"));
    RoomOutcome refused;
    model().fetchEnterRoomWithID("100", succeed(refused), fail(refused));
    wait(refused);
    EXPECT_TRUE(refused.error);
}

TEST_F(VLHTTPLiveRoomModelTest, pictureUploadsAreParsedAsTheyComeAndStoredByTheService) {
    logInAs("10001");
    struct Case {
        std::string body;
        std::optional<nlohmann::json> expected;
    };
    // A bare 123 is valid JSON and arrives as a number even though it is sent as text/plain, while
    // ok does not parse and arrives as no value, still through the success block.
    const Case cases[] = {{"123", nlohmann::json(123)}, {"ok", std::nullopt}};
    for (const auto& c : cases) {
        service().scriptNext("api", "/nvl/mobile/UploadPic", ScriptedReply(200, c.body, "text/plain"));
        RoomOutcome outcome;
        model().fetchUploadPicWithPicData(
            "\x89PNG",
            [&](const std::optional<nlohmann::json>& value) {
                outcome.upload = value;
                outcome.done = true;
            },
            fail(outcome));
        wait(outcome);
        EXPECT_EQ(outcome.upload, c.expected) << c.body;
    }
    RoomOutcome stored;
    // Nothing is scripted this time, so the service's own route receives the upload. The eight
    // bytes are the PNG file signature.
    model().fetchUploadPicWithPicData(
        std::string("\x89PNG\r\n\x1a\n", 8),
        [&](const std::optional<nlohmann::json>& value) {
            stored.upload = value;
            stored.done = true;
        },
        fail(stored));
    wait(stored);
    ASSERT_TRUE(stored.upload);
    EXPECT_EQ((*stored.upload)["status"], 200);
    EXPECT_NE((*stored.upload)["msg"].get<std::string>().find("/live/pic/"), std::string::npos);
}

TEST_F(VLHTTPLiveRoomModelTest, aHeartbeatToAStalledServiceFailsWithinTheShortTimeOut) {
    logInAs("10001");
    VLHTTPManager::defaultManager().setTimeoutsForTesting(30, 1);
    service().scriptNext("live_room", "/zvsinger.s", ScriptedReply::stalled(0, "{}"));
    RoomOutcome beat;
    model().fetchHeartbeatWithRID("100", "c1", succeed(beat), fail(beat));
    // The limit of 10 lies between the two time-outs of 30 and 1, so a heartbeat that used the
    // longer one would fail this wait.
    ASSERT_TRUE(runUntil([&] { return beat.done; }, 10));
    EXPECT_TRUE(beat.error);
}

TEST_F(VLHTTPLiveRoomModelTest, aSingingRoomDescribesItsSingerWithTextsEscapedOnceAndSignedForTheCaller) {
    using devservice::LiveRoomRoutes;
    logInAs("10001");
    // The plus, the blank and the percent sign show a wrong escape: text escaped twice would still
    // hold escapes after the single decoding below.
    stateRun(
        "UPDATE live_rooms SET name = 'a+b 100%', msg = '<b>', logo = 'http://l/1 2.png' WHERE rid = 100");
    LiveRoomRoutes::startTurn(service(), 100,
                              {"20001", "7", "a+b 100%", "http://p/me.jpg", {"http://p/1.jpg"}});
    RoomOutcome enter;
    model().fetchEnterRoomWithID("100", succeed(enter), fail(enter));
    wait(enter);
    ASSERT_FALSE(enter.error);
    // Decodes exactly once. Text that cannot be decoded becomes a question mark, so the comparison
    // fails instead of throwing.
    auto text = [&](const nlohmann::json& value) {
        return stringDecode(value.get<std::string>()).value_or("?");
    };
    EXPECT_EQ(text(enter.value["roomname"]), "a+b 100%");
    EXPECT_EQ(text(enter.value["msg"]), "<b>");
    EXPECT_EQ(text(enter.value["logo"]), "http://l/1 2.png");
    const auto& mic = enter.value["micinfo"];
    EXPECT_EQ(mic["user"]["uid"], 20001);
    EXPECT_EQ(text(mic["user"]["nickname"]), "Orin");
    EXPECT_EQ(text(mic["user"]["photo"]), "http://p/me.jpg");
    EXPECT_EQ(text(mic["songname"]), "a+b 100%");
    EXPECT_EQ(text(mic["pic0"]), "http://p/1.jpg");
    const auto& profile = service().effectiveProfile();
    EXPECT_EQ(mic["live"]["url"], LiveRoomRoutes::streamUrl(profile, 100));
    // The signature is worked out again from the tm in the reply, so the test does not depend on
    // the time of signing. It covers the caller, 10001, as well as the singer, 20001.
    EXPECT_EQ(mic["live"]["md5"],
              LiveRoomRoutes::streamSignature(profile, "listen", mic["live"]["tm"].dump(), "10001", "20001"));

    RoomOutcome signature;
    model().fetchNewLiveInfoWithRid("100", "20001", 0, succeed(signature), fail(signature));
    wait(signature);
    ASSERT_FALSE(signature.error);
    const auto& live = signature.value["live"];
    EXPECT_EQ(live["op"], "listen");
    EXPECT_EQ(live["md5"],
              LiveRoomRoutes::streamSignature(profile, "listen", live["tm"].dump(), "10001", "20001"));

    // Ending the turn is the only change before the same request is repeated, so the error must
    // come from the missing singer.
    LiveRoomRoutes::endTurn(service(), 100);
    RoomOutcome nobody;
    model().fetchNewLiveInfoWithRid("100", "20001", 0, succeed(nobody), fail(nobody));
    wait(nobody);
    EXPECT_TRUE(nobody.error) << "no turn, no signature";
}

} // namespace
