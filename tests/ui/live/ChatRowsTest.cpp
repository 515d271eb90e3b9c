/*
 * Checks the room's chat rows, from the title markup built for a message to the pixels and
 * pictures of a finished cell. The kind of a message is turned into a look, and the look with the
 * message gives the height; the row helper takes the same path as it shows a cell. Expected text
 * heights are measured in the tests with the label classes themselves, so they do not depend on
 * the metrics of one font. The gift picture test also goes through the gift manager, the service
 * and the file on disk.
 */
#include "RoomRowsFixture.h"

#include "app/neighbours/IVLGiftManager.h"
#include "base/category/UIImage+Extended.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/live/VLLiveRoomChatCell.h"

#include <fstream>

namespace {

class ChatRowsTest : public RoomRowsFixture {
protected:
    std::shared_ptr<VLLiveRoomChatCell> row(const std::shared_ptr<VLChatMsgInfo>& data) {
        auto cell =
            std::make_shared<VLLiveRoomChatCell>(UITableViewCellStyle::Default, "sChatCellReusableId");
        cell->updateCellWithData(std::any(data));
        // The height needs the look, and the look comes from the message's kind, so the conversion
        // runs first. The cell is filled before it is shown at that height.
        show(cell, VLLiveRoomChatCell::heightWithCellType(
                       VLLiveRoomChatCell::convertDataTypeToCellType(data->type()), *data));
        return cell;
    }
    // Font size, wrapping and width must agree with what the cell uses for its titles, or the
    // expected heights drift away from the real ones.
    static double titleHeight(const std::string& markup, double width) {
        return RichTextLabel::sizeForText(markup, width, UIFont::systemFontOfSize(12), 0,
                                          NSLineBreakMode::ByCharWrapping)
            .height;
    }
};

TEST_F(ChatRowsTest, everyKindHasItsTitleWithNamesDecodedAndEscaped) {
    // The second name is the one who acts on the first, as in kind 6, where the second removes the
    // first from the room. Kinds with one person use the first name, except 23, which names the
    // second.
    const std::string a = "小 明", b = "Ann & 李";
    struct Case {
        int64_t kind;
        std::string content;
        std::string title;
    };
    // Titles are compared character by character, so the spaces inside and around the tags count.
    // Names and the song in kind 15 are escaped: the angle brackets in the song become entities.
    // Kinds 11, 12, 25 and 0 give an empty title even though they carry content.
    const Case cases[] = {
        {1, "", "<font color='#f97157'> 小 明 </font>进入了房间"},
        {2, "", "<font color='#83a2c1'> 小 明 </font>离开了房间"},
        {6, "",
         "<font color='#f97157'> 小 明 </font>被<font color='#f97157'> Ann &amp; 李 </font>踢出了房间"},
        {7, "",
         "<font color='#f97157'> 小 明 </font> 被 <font color='#f97157'> Ann &amp; 李 </font> 禁言5分钟"},
        {8, "",
         "<font color='#f97157'> 小 明 </font> 被 <font color='#f97157'> Ann &amp; 李 </font> 恢复发言"},
        {9, "",
         "<font color='#f97157'> 小 明 </font> 被 <font color='#f97157'> Ann &amp; 李 </font> 设为管理员"},
        {10, "",
         "<font color='#f97157'> 小 明 </font> 被 <font color='#f97157'> Ann &amp; 李 </font>撤销管理员"},
        {13, "", "<font color='#f97157'> 小 明 </font> 下麦了"},
        {15, "月亮 <代表>",
         "<font color='#f97157'> 小 明 </font> 点了一首歌曲： <font color='#83a2c1'>月亮 "
         "&lt;代表&gt;</font>"},
        {16, "月亮", "<font color='#f97157'> 小 明 </font> 取消演唱 月亮"},
        {17, "",
         "<font color='#f97157'> Ann &amp; 李 </font> 将 <font color='#f97157'>小 明</font> 的麦序优先"},
        {18, "", "<font color='#f97157'> 小 明 </font> 演唱结束"},
        {19, "", "<font color='#f97157'> 小 明 </font> 开始演唱"},
        {20, "", "<font color='#f97157'> 小 明 </font> 开始演唱"},
        {21, "今晚 8 点", "<font color='#e13138'>房间公告:</font>今晚 8 点"},
        {24, "", "本房间暂无公告"},
        {23, "",
         "<font color='#f97157'> Ann &amp; 李 </font> "
         "结束了演唱，本次演唱共获得了3个免费礼物，4个收费礼物，合计50祖币"},
        {11, "x", ""},
        {12, "x", ""},
        {25, "x", ""},
        {0, "x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto data = line(c.kind, a, b, c.content);
        // Set for every kind, but only the title of kind 23 prints these three totals.
        data->setGfreecnt(3);
        data->setGnoFreecnt(4);
        data->setTotalbi(50);
        EXPECT_EQ(VLLiveRoomChatCell::buildMsgTitleWithData(*data), c.title);
    }
}

TEST_F(ChatRowsTest, chatAndGiftTitlesNameTheUserAsWo) {
    struct Case {
        const char* what;
        int64_t kind;
        std::string fUid, uid;
        std::string title;
    };
    // In a private line the user's own side is written as "我": the sender when fUid is 10001, the
    // receiver when uid is 10001. The other side keeps its name, with the angle brackets escaped.
    const Case cases[] = {
        {"to everybody", 3, "20001", "", "<font size=12 color='#f97157>Orin 小 </font> 说:"},
        {"to one in public", 4, "20001", "30001",
         "<font size=12 color='#f97157>Orin 小</font> 对 <font size=12 color='#83a2c1'>Bo &lt;b&gt;说: "
         "</font>"},
        {"private, sent by the user", 5, "10001", "20001",
         "<font size=12 color='#f97157>我</font> 对 <font size=12 color='#f97157'> Bo &lt;b&gt; </font> 说"},
        {"private, received", 5, "20001", "10001",
         "<font size=12 color='#f97157>Orin 小</font> 对 <font size=12 color='#f97157'> 我 </font> 说"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto data = line(c.kind, "Bo <b>", "Orin 小");
        data->setFUid(c.fUid);
        data->setUid(c.uid);
        EXPECT_EQ(VLLiveRoomChatCell::buildChatTitleWithData(*data), c.title);
    }
    auto gift = line(22, "Bo", "Orin");
    // The title does not show this number. It gives the count and the general word for a gift.
    gift->setGid(41);
    gift->setGcnt(3);
    EXPECT_EQ(VLLiveRoomChatCell::buildGiftTitleWithData(*gift),
              "<font color='#f97157'>Orin</font>送给 <font size=12 color='#83a2c1'>Bo</font> 3个礼物");
}

TEST_F(ChatRowsTest, namesAreDrawnInTheirColoursEvenWithoutAClosingQuote) {
    auto kicked = row(line(6, "国国国国", "国国国国"));
    EXPECT_GT(pixelsOf(*kicked->msgTitleLabel(), kNameColour), 40);
    auto left = row(line(2, "国国国国"));
    EXPECT_GT(pixelsOf(*left->msgTitleLabel(), kOtherNameColour), 40);
    // Someone who leaves is written in the second colour only, so the usual name colour must be
    // missing altogether.
    EXPECT_EQ(pixelsOf(*left->msgTitleLabel(), kNameColour), 0);
    auto said = line(3, "", "国国国国", "hi");
    said->setFUid("20001");
    auto chat = row(said);
    EXPECT_GT(pixelsOf(*chat->msgTitleLabel(), kNameColour), 40);
    // Two spaces stand before the verb, one from inside the name's tag and one from after it.
    EXPECT_EQ(chat->msgTitleLabel()->plainText(), "国国国国  说:");
}

TEST_F(ChatRowsTest, aNameThatLooksLikeMarkupIsShownAsTextInTheNameColour) {
    // The name copies the markup that starts a real room notice, in the same red. If it were not
    // escaped, a user could make a line that looks like an announcement, so the tags must show as
    // letters and no red may be drawn.
    const std::string forged = "<font color='#e13138'>房间公告:</font>x";
    auto data = line(1, forged);
    auto cell = row(data);
    EXPECT_EQ(cell->msgTitleLabel()->plainText(), " " + forged + " 进入了房间");
    EXPECT_GT(pixelsOf(*cell->msgTitleLabel(), kNameColour), 80);
    EXPECT_EQ(pixelsOf(*cell->msgTitleLabel(), kNoticeRed, 12), 0);
    // Measured as the text it shows, tags and all.
    const double measured = titleHeight(RichTextLabel::escape(" " + forged + " 进入了房间"), W - 60);
    // Colour does not change the size of text, so the title must measure the same as the plain
    // words with the tags of the name spelled out.
    EXPECT_EQ(titleHeight(VLLiveRoomChatCell::buildMsgTitleWithData(*data), W - 60), measured);
    // The title of an ordinary event is cut at 32, and 22 is added around it. A title measuring 15
    // would give a row of 37, and one above 32 gives 54.
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(1, *data), measured > 32 ? 54 : measured + 22);
}

TEST_F(ChatRowsTest, kindsGiveLooksAndLooksGiveHeights) {
    struct Kind {
        int64_t kind;
        int look;
    };
    // Chat kinds 3, 4 and 5 share look 2 and the gift kind 22 has look 3. Other kinds fall back to
    // look 1, including values such as 0 and 99 that are no known message.
    for (const Kind k : {Kind{3, 2}, {4, 2}, {5, 2}, {22, 3}, {1, 1}, {21, 1}, {23, 1}, {0, 1}, {99, 1}})
        EXPECT_EQ(VLLiveRoomChatCell::convertDataTypeToCellType(k.kind), k.look) << k.kind;

    const double oneLine = titleHeight("国", W - 60);
    std::string wide;
    for (int i = 0; i < 60; ++i)
        wide += "国";
    auto event = line(1, wide);
    const double measured = titleHeight(VLLiveRoomChatCell::buildMsgTitleWithData(*event), W - 60);
    // Guards the premise: if the name fitted on two lines, the cap on the height would not be
    // tested.
    ASSERT_GT(measured, 2.5 * oneLine) << "the name must take three lines";
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(1, *event), 54);
    auto shown = row(event);
    EXPECT_EQ(shown->msgTitleLabel()->frame().size.height, 32);
    EXPECT_LT(32, 3 * oneLine) << "two whole lines show, not the third";
    // The box leaves 4 above and below in the row of 54, which makes it 46 high, and 18 at each
    // side.
    EXPECT_EQ(shown->bgView()->frame(), CGRectMake(18, 4, W - 36, 46));

    // Room notices are not cut at 32 like other events: the row grows with the text, so a long
    // notice can be read in full.
    for (int64_t notice : {21, 24}) {
        auto data = line(notice, "", "", wide);
        const double height = titleHeight(VLLiveRoomChatCell::buildMsgTitleWithData(*data), W - 60);
        ASSERT_GT(height, 2.5 * oneLine);
        EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(1, *data), height + 22);
        EXPECT_EQ(row(data)->msgTitleLabel()->frame().size.height, height);
    }

    // The emoji code at the end makes the expected height depend on EmojiLabel's own measuring,
    // which is used here for content in place of the title's rich text. The remaining 30 is the
    // part of the row outside the content.
    auto chat = line(3, "", "Orin", wide + "[微笑]");
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(2, *chat),
              EmojiLabel::sizeForText(wide + "[微笑]", W - 63, UIFont::systemFontOfSize(12)).height + 30);
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(3, *line(22)), 46);
    // Looks outside 1 to 3 get a height of 0.1 and not zero.
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(0, *chat), 0.1);
    EXPECT_EQ(VLLiveRoomChatCell::heightWithCellType(4, *chat), 0.1);
}

TEST_F(ChatRowsTest, aReusedRowShowsOnlyItsNewLook) {
    auto cell = std::make_shared<VLLiveRoomChatCell>(UITableViewCellStyle::Default, "sChatCellReusableId");
    auto gift = line(22, "Bo", "Orin");
    gift->setGcnt(5);
    auto chat = line(3, "", "Orin", "hello");
    auto event = line(1, "Bo");
    struct Step {
        std::shared_ptr<VLChatMsgInfo> data;
        bool box, photo, picture, content;
    };
    // One cell goes through five of the six possible changes between looks. A view that an earlier
    // look showed and the next one forgot to hide would fail its flag.
    for (const Step& s : {Step{gift, false, true, true, false}, Step{event, true, false, false, false},
                          Step{chat, false, true, false, true}, Step{gift, false, true, true, false},
                          Step{chat, false, true, false, true}, Step{event, true, false, false, false}}) {
        SCOPED_TRACE(s.data->type());
        cell->updateCellWithData(std::any(s.data));
        EXPECT_EQ(cell->cellType(), VLLiveRoomChatCell::convertDataTypeToCellType(s.data->type()));
        EXPECT_FALSE(cell->msgTitleLabel()->isHidden());
        EXPECT_EQ(!cell->bgView()->isHidden(), s.box);
        EXPECT_EQ(!cell->userImageBtn()->isHidden(), s.photo);
        EXPECT_EQ(!cell->giftImageView()->isHidden(), s.picture);
        EXPECT_EQ(!cell->msgContentLabel()->isHidden(), s.content);
        EXPECT_EQ(cell->chatMsgInfo(), s.data);
    }
}

TEST_F(ChatRowsTest, theGiftPictureStepsLeftAsTheCountGrows) {
    struct Case {
        int64_t count;
        double left;
        std::string badge;
    };
    // The picture moves left by 9 at three digits and by 20 at four, which makes room for the
    // wider badge. Above 9999 the badge text stops growing, so 12000 keeps the place of 1000.
    for (const Case& c : {Case{99, W - 40, "99"}, Case{100, W - 49, "100"}, Case{1000, W - 60, "1000"},
                          Case{12000, W - 60, "9999+"}}) {
        SCOPED_TRACE(c.count);
        auto gift = line(22, "Bo", "Orin");
        gift->setGid(1);
        gift->setGcnt(c.count);
        auto cell = row(gift);
        EXPECT_EQ(cell->giftImageView()->frame().origin.x, c.left);
        EXPECT_EQ(cell->tipView()->messageCountLabel()->text(), c.badge);
        // The badge is measured in window coordinates, because its own frame only tells where it
        // lies inside its parent.
        const CGRect badge = cell->tipView()->convertRectToView(cell->tipView()->bounds(), nullptr);
        EXPECT_LE(CGRectGetMaxX(badge), W) << "the badge stays on screen";
        cell->removeFromSuperview();
    }
}

TEST_F(ChatRowsTest, aGiftPictureIsFetchedOnceAndThenReadFromItsFile) {
    auto manager = VLNeighbours::shared().defaultGiftManager();
    const int64_t gid = 907;
    const std::string path = manager->getGiftPathByID(gid);
    // A file left by an earlier run would be read straight away and no request would be made. If
    // there is none, the failed removal does not matter.
    std::remove(path.c_str());
    const std::string address = "/star/belto/gift/907.png";

    auto gift = line(22, "Bo", "Orin");
    gift->setGid(gid);
    gift->setGcnt(1);
    auto first = row(gift);
    EXPECT_NE(first->msgTitleLabel()->plainText().find("1个礼物"), std::string::npos) << "an unknown gift";
    // The default picture stands in until the download arrives, so it must be there first and be
    // replaced afterwards.
    EXPECT_EQ(first->giftImageView()->image(), imageFromCacheWithName("defaultImage"));
    // The text after the check is built only when the wait fails. It lists the requests the
    // service saw next to the address that was expected.
    ASSERT_TRUE(runUntil([&] { return manager->isGiftExist(gid); })) << [&] {
        std::string seen;
        for (const auto& request : m_standIn.service().requests().all())
            seen += request.host + request.target + "\n";
        return seen + VLUrlUtilFactory::defaultGiftUrlUtil().buildGetGiftURLStringWithID("907");
    }();
    EXPECT_NE(first->giftImageView()->image(), imageFromCacheWithName("defaultImage"));
    EXPECT_EQ(requestsFor(address), 1u);
    std::ifstream file(path, std::ios::binary);
    // The eight bytes start as zeros, so a missing or shorter file fails the comparison with the
    // PNG signature.
    std::string signature(8, '\0');
    file.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");

    // The web cache forgets it; the file is what the next row reads.
    platform::WebImageCache::sharedImageCache().clearMemory();
    // With memory and disk cache both empty, a picture in the second row without a second request
    // can only come from the gift file.
    platform::WebImageCache::sharedImageCache().clearDisk();
    auto second = row(gift);
    // Leaves time for an unwanted second request to reach the service before the count is checked.
    runUntil([] { return false; }, 0.3);
    EXPECT_EQ(requestsFor(address), 1u);
    ASSERT_TRUE(second->giftImageView()->image());
    // The two pictures are compared by size, as one read again from the file need not be the same
    // object.
    EXPECT_EQ(second->giftImageView()->image()->size(), first->giftImageView()->image()->size());
    EXPECT_NE(second->giftImageView()->image(), imageFromCacheWithName("defaultImage"));
}

} // namespace
