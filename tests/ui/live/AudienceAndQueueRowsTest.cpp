/*
 * Builds audience rows and mic queue rows as real cells, fills them with data and checks their
 * texts, frames, hidden views and drawn pixels. Both cells take a std::any: the audience row is
 * given a member or a count of guests, the queue row a JSON object, a singer or nothing.
 * audienceRow and queueRow fill the cell first and then show it at the height its class gives, so
 * the pixel checks look at a row laid out as in the list.
 */
#include "RoomRowsFixture.h"

#include "base/model/VLMicOrderInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"

#include <nlohmann/json.hpp>

namespace {

class AudienceAndQueueRowsTest : public RoomRowsFixture {
protected:
    std::shared_ptr<VLLiveRoomAudienceCell> audienceRow(std::any data, bool manageHidden = true) {
        auto cell = std::make_shared<VLLiveRoomAudienceCell>(UITableViewCellStyle::Default,
                                                             "sAudienceCellReusableId");
        // The width left for the name depends on this flag, so it is set before the cell is filled
        // and shown.
        cell->setManageBtnHidden(manageHidden);
        cell->updateCellWithData(data);
        show(cell, VLLiveRoomAudienceCell::cellHeight());
        return cell;
    }
    // The type picks both the look and the height. The order text is the number in front of a
    // queued singer and stays empty for the other rows.
    std::shared_ptr<VLLiveRoomMicSortCell> queueRow(std::any data, int type, const std::string& order = "") {
        auto cell =
            std::make_shared<VLLiveRoomMicSortCell>(UITableViewCellStyle::Default, "sSortCellReusableId");
        cell->updateCellWithData(data, type, order);
        show(cell, VLLiveRoomMicSortCell::cellHeightWithType(type));
        return cell;
    }
    static std::shared_ptr<VLChatMsgInfo> member(int64_t role, const std::string& name) {
        auto made = std::make_shared<VLChatMsgInfo>();
        made->setUid("20001");
        made->setRole(role);
        // Names are stored encoded while the tests expect plain text, so the cell has to decode
        // them.
        made->setNickName(stringEncode(name));
        made->setHotlevel(3);
        made->setRichlevel(12);
        return made;
    }
};

TEST_F(AudienceAndQueueRowsTest, eachRoleHasItsMarkInItsColour) {
    struct Case {
        int64_t role;
        std::string markup;
        RGBA8 mark;
    };
    // Roles 80, 40 and 0 put a coloured mark before the name. Role 7 stands for a role without a
    // mark: only the name is left, so the colour looked for is the name's own. The ampersand in
    // the name must come out as an entity, or it would be read as markup.
    const Case cases[] = {
        {80,
         "<font color='#07d37f'>【房主】</font><font color='#f97157'>Bo &amp; 国</font>",
         {0x07, 0xd3, 0x7f, 255}},
        {40,
         "<font color='#007aff'>【管理员】</font><font color='#f97157'>Bo &amp; 国</font>",
         {0x00, 0x7a, 0xff, 255}},
        {0,
         "<font color='#9d9d9d'>【观众】</font><font color='#f97157'>Bo &amp; 国</font>",
         {0x9d, 0x9d, 0x9d, 255}},
        {7, "<font color='#f97157'>Bo &amp; 国</font>", kNameColour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        auto data = member(c.role, "Bo & 国");
        EXPECT_EQ(VLLiveRoomAudienceCell::buildRoleTitleWithData(*data), c.markup);
        auto cell = audienceRow(std::any(data));
        EXPECT_GT(pixelsOf(*cell->userRoleLabel(), c.mark, 16), 30);
        EXPECT_GT(pixelsOf(*cell->userRoleLabel(), kNameColour, 16), 30);
        EXPECT_FALSE(cell->userImageView()->isHidden());
        EXPECT_FALSE(cell->hotLevelImageLabel()->isHidden());
        EXPECT_FALSE(cell->richLevelImageLabel()->isHidden());
        EXPECT_TRUE(cell->hotLevelImageLabel()->imgView()->image());
        EXPECT_TRUE(cell->richLevelImageLabel()->imgView()->image());
        EXPECT_TRUE(cell->anonyUserCountLabel()->isHidden());
        EXPECT_EQ(cell->chatMsgInfo(), data);
        // Takes the row away before the next case shows its own, so rows do not pile up on the
        // screen.
        cell->removeFromSuperview();
    }
}

TEST_F(AudienceAndQueueRowsTest, theGuestRowShowsOnlyTheCountAndTheManageButtonNarrowsTheName) {
    auto cell = audienceRow(std::any(member(0, "Bo")));
    // Refills a cell that held a member, as reuse in a list does, so the member's views must hide
    // and its data must go. The type int64_t is spelled out because std::any keeps the exact type:
    // a plain 0 would be stored as an int. Zero guests is still a count and is shown.
    cell->updateCellWithData(std::any(int64_t{0}));
    EXPECT_EQ(cell->anonyUserCountLabel()->text(), "游客共有:0人");
    EXPECT_FALSE(cell->anonyUserCountLabel()->isHidden());
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{
             cell->userImageView(), cell->userRoleLabel(), cell->hotLevelImageLabel(),
             cell->richLevelImageLabel(), cell->manageBtn()})
        EXPECT_TRUE(view->isHidden());
    EXPECT_FALSE(cell->chatMsgInfo());

    auto hidden = audienceRow(std::any(member(40, "Bo")), true);
    auto shown = audienceRow(std::any(member(40, "Bo")), false);
    EXPECT_TRUE(hidden->manageBtn()->isHidden());
    EXPECT_FALSE(shown->manageBtn()->isHidden());
    // The button takes 60 and the gap to the right edge 10, so the name loses 70 in width but
    // starts at the same place.
    EXPECT_EQ(hidden->userRoleLabel()->frame().size.width - shown->userRoleLabel()->frame().size.width, 70);
    EXPECT_EQ(shown->manageBtn()->frame(), CGRectMake(W - 70, 25, 60, 30));
    EXPECT_EQ(hidden->userRoleLabel()->frame().origin, CGPointMake(70, 15));
}

TEST_F(AudienceAndQueueRowsTest, theFirstLineTellsTheTimeAndTheUsersPlace) {
    struct Case {
        const char* what;
        std::any data;
        std::string time;
        std::string order;
    };
    // Order 0 means not queued and gives the same line as no data at all. A time of 0 leaves the
    // label empty, although convertSecondToString turns 0 into a text of its own.
    const Case cases[] = {
        {"an empty queue", std::any(), "", "所有人都可以排麦"},
        {"an empty dictionary", std::any(nlohmann::json::object()), "", "所有人都可以排麦"},
        {"not queued", std::any(nlohmann::json{{"time", 59}, {"order", 0}}), "59秒", "所有人都可以排麦"},
        {"third", std::any(nlohmann::json{{"time", 60}, {"order", 3}}), "1分0秒", "你当前排在第 3 位"},
        {"no time left", std::any(nlohmann::json{{"time", 0}, {"order", 1}}), "", "你当前排在第 1 位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = queueRow(c.data, VLLiveRoomMicSortCell::kHeadCell);
        EXPECT_EQ(cell->downMicTimeLabel()->text(), c.time);
        EXPECT_EQ(cell->sortLabel()->plainText(), c.order);
        EXPECT_TRUE(cell->userImageView()->isHidden());
        EXPECT_TRUE(cell->sortImageView()->isHidden());
        cell->removeFromSuperview();
    }
    auto third =
        queueRow(std::any(nlohmann::json{{"time", 60}, {"order", 3}}), VLLiveRoomMicSortCell::kHeadCell);
    // The digit is thin at this size: its strokes are reddish rather than the exact red.
    EXPECT_GT(reddishPixelsOf(*third->sortLabel()), 4) << "the place is red";
    third->removeFromSuperview();
    // Without a place in the line there is no digit to colour, so no reddish pixel may be left.
    EXPECT_EQ(
        reddishPixelsOf(*queueRow(std::any(nlohmann::json{{"time", 60}, {"order", 0}}), 0)->sortLabel()), 0);
    // Once a larger unit appears, the smaller ones are written even when they are zero, as 3600
    // shows. 3661 is 3600 + 60 + 1, one of each unit.
    for (const auto& [seconds, text] : std::vector<std::pair<int64_t, std::string>>{
             {59, "59秒"}, {60, "1分0秒"}, {3600, "1时0分0秒"}, {3661, "1时1分1秒"}, {0, "0秒"}})
        EXPECT_EQ(VLLiveRoomMicSortCell::convertSecondToString(seconds), text);
    EXPECT_EQ(VLLiveRoomMicSortCell::cellHeightWithType(0), 32);
    EXPECT_EQ(VLLiveRoomMicSortCell::cellHeightWithType(1), 65);
    EXPECT_EQ(VLLiveRoomMicSortCell::cellHeightWithType(2), 65);
    // A type outside the known ones takes no room.
    EXPECT_EQ(VLLiveRoomMicSortCell::cellHeightWithType(3), 0);
}

TEST_F(AudienceAndQueueRowsTest, theSingersPictureChangesFourTimesASecond) {
    auto singer = std::make_shared<VLMicOrderInfo>();
    singer->nickName = stringEncode("夏 夜");
    singer->songName = stringEncode("晚风 Moon");
    auto cell = queueRow(std::any(singer), VLLiveRoomMicSortCell::kSingerCell);
    EXPECT_EQ(cell->userNameLabel()->text(), "夏 夜");
    EXPECT_EQ(cell->songNameLabel()->text(), "晚风 Moon");
    EXPECT_EQ(cell->micOrderInfo(), singer);
    EXPECT_TRUE(cell->sortNumLabel()->isHidden());
    // Stops here if the picture is not animating, since the samples below would then say nothing.
    ASSERT_TRUE(cell->sortImageView()->isAnimating());
    ASSERT_EQ(cell->sortImageView()->animationImages().size(), 4u);
    std::vector<std::string> looks;
    // Five samples a quarter of a second apart span one whole cycle of four pictures, so the fifth
    // must look like the first.
    for (int i = 0; i < 5; ++i) {
        auto image = frame();
        std::string look;
        // Reduces a patch of 15 by 15 pixels to dark and light by its green value. Two looks then
        // compare as strings, and slight differences in shade do not count.
        for (int y = 25; y < 40; ++y)
            for (int x = 13; x < 28; ++x)
                look += image->pixelAt(x, y).g < 128 ? '#' : '.';
        looks.push_back(look);
        advance(0.25);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(looks[i], looks[i + 1]) << "quarter " << i;
    EXPECT_EQ(looks[0], looks[4]) << "one cycle a second";

    // The same singer in a queued row gets a number in place of the moving picture, so the look
    // comes from the type and not from the data.
    auto queued = queueRow(std::any(singer), VLLiveRoomMicSortCell::kQueuedCell, "2");
    EXPECT_TRUE(queued->sortImageView()->isHidden());
    EXPECT_EQ(queued->sortNumLabel()->text(), "2");
    // Starting at 90 with a width of W - 100, the song name ends 10 short of the right edge.
    EXPECT_EQ(queued->songNameLabel()->frame(), CGRectMake(90, 33, W - 100, 20));
}

} // namespace
