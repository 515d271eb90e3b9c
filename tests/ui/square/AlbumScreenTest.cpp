/*
 * Runs the album screen against a service whose database the tests fill and read directly. An
 * editable album has a button that enters ticking mode and, tapped again, deletes the ticked
 * pictures; in other albums a tap opens the photo browser. Results are checked in the requests
 * sent, the rows left in the database and what the screen shows. Pictures are seeded and answers
 * scripted before the screen opens, because it loads its list then. The last test needs no screen
 * and checks how a thumbnail address becomes the full one.
 */
#include "SquareScreenFixture.h"

#include "base/category/UIImage+Extended.h"
#include "base/model/UserInfo.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/AlbumPhotoList.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/VLAlbumCollectionViewCell.h"

#include <httplib.h>

#include <set>

namespace {

class AlbumScreenTest : public SquareScreenFixture {
protected:
    // Replaces the user's album with count pictures; gives their ids in order.
    std::vector<std::string> seedAlbum(const std::string& uid, int count) {
        auto data = store();
        // Old rows go first, so the count is exact whatever the album held before.
        data.execute("DELETE FROM pictures WHERE uid = ? AND kind = 'album'", {uid});
        // Creation times rise by one from picture to picture, so no two are equal.
        for (int i = 0; i < count; ++i)
            data.execute("INSERT INTO pictures (uid, kind, bytes, created) VALUES (?, 'album', x'', ?)",
                         {uid, std::to_string(1418000000 + i)});
        // Read back in id order, which the tests take as the order of the grid: item 0 is ids[0].
        std::vector<std::string> ids;
        for (const auto& row :
             data.query("SELECT id FROM pictures WHERE uid = ? AND kind = 'album' ORDER BY id", {uid}))
            ids.push_back(row[0]);
        return ids;
    }
    // Reads what the service still holds, in the same order as seedAlbum's result, so the two
    // lists can be compared directly.
    std::vector<std::string> storedIds(const std::string& uid) {
        std::vector<std::string> ids;
        for (const auto& row :
             store().query("SELECT id FROM pictures WHERE uid = ? AND kind = 'album' ORDER BY id", {uid}))
            ids.push_back(row[0]);
        return ids;
    }

    static std::shared_ptr<UserInfo> user(const std::string& uid, const std::string& nickName) {
        auto record = std::make_shared<UserInfo>();
        // The fixture keeps uids as text and UserInfo holds a number. stoll throws if the text
        // does not start with one.
        record->uid = std::stoll(uid);
        record->nickName = nickName;
        return record;
    }

    // Opens the album and waits for its list (or its empty view).
    std::shared_ptr<AlbumViewController> open(std::shared_ptr<UserInfo> owner, bool fromLiveRoom = false) {
        auto album = push(std::make_shared<AlbumViewController>(std::move(owner), fromLiveRoom));
        // Waiting for items alone would fail for an empty album, so a visible error view ends the
        // wait too.
        EXPECT_TRUE(until([&] {
            return album->collectionView()->numberOfItemsInSection(0) > 0 || !album->errorView()->isHidden();
        }));
        settle();
        return album;
    }

    // Gives null while the item has no cell, for example after it scrolled out of view.
    std::shared_ptr<VLAlbumCollectionViewCell> cellAt(AlbumViewController& album, long item) {
        return std::dynamic_pointer_cast<VLAlbumCollectionViewCell>(
            album.collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForRow(item, 0)));
    }
    void tapItem(AlbumViewController& album, long item) {
        auto cell = cellAt(album, item);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on
        // without the tap.
        ASSERT_TRUE(cell) << item;
        tap(*cell);
    }
    // Asks for the check picture and a visible cover together. A visible mark is not enough, since
    // ticking mode shows marks on unticked cells too.
    static bool showsTick(const VLAlbumCollectionViewCell& cell) {
        return cell.selectImgView()->image() == imageFromCacheWithName("DatePicker-Icon-Check_Select") &&
               !cell.coverView()->isHidden();
    }
    // Gives one entry per request, so a single comparison covers both the number of requests and
    // their ids. A request without the parameter leaves a marker instead of vanishing from the
    // list.
    std::vector<std::string> deleteRequests() {
        std::vector<std::string> ids;
        for (const auto& request : requestsTo("/deleteuserpic")) {
            httplib::Params params;
            // Parsing also undoes percent encoding, so the ids compare the same whether their
            // comma was sent plain or encoded.
            httplib::detail::parse_query_text(request.query(), params);
            ids.push_back(params.count("ids") ? params.find("ids")->second : "<none>");
        }
        return ids;
    }
    // Leaves ticking mode and waits for the delete's answer.
    void leaveTicking(AlbumViewController& album, size_t requestsBefore) {
        tap(*album.deletePhotoBtn());
        // The loading message is the first hud call, so a second one means the answer has been
        // handled. The result of the wait is dropped; a timeout shows in the caller's own checks.
        until([&] { return requestsTo("/deleteuserpic").size() > requestsBefore && hud->calls.size() > 1; });
        settle(0.5);
    }
};

TEST_F(AlbumScreenTest, aSeededAlbumFillsTheGridWithThumbnailsFromTheService) {
    logIn(kLyra, "Lyra");
    auto ids = seedAlbum(kBo, 30);
    auto album = open(user(kBo, "Bo"));
    EXPECT_EQ(album->title(), "Bo");
    ASSERT_EQ(album->collectionView()->numberOfItemsInSection(0), 30);
    EXPECT_TRUE(album->errorView()->isHidden());
    auto first = cellAt(*album, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame().size.width, AlbumViewController::kThumbnailSide);
    EXPECT_EQ(first->frame().origin.x, 10);
    EXPECT_EQ(first->getImageID(), std::stoll(ids[0]));
    EXPECT_TRUE(until([&] { return first->imgView()->imageView()->image() != nullptr; }))
        << "the thumbnail comes from the service's picture host";
    // The list is asked for once, and loading the thumbnail does not count as a request to this
    // path.
    EXPECT_EQ(requestsTo("/userpic").size(), 1u);
}

TEST_F(AlbumScreenTest, anAlbumWithNothingToShowShowsTheEmptyView) {
    logIn(kLyra, "Lyra");
    seedAlbum(kBo, 0);
    struct Case {
        const char* what;
        int httpStatus;
        const char* body;
    };
    // Four causes share one look. The first has no scripted body, so the service itself answers
    // for the empty album; the last is an HTTP error whose body is not JSON.
    const Case cases[] = {
        {"an empty album", 0, nullptr},
        {"status 1003", 200, R"({"status":1003,"msg":"empty"})"},
        {"a service error", 200, R"({"status":1001,"msg":"busy"})"},
        {"a failed request", 500, "<html>"},
    };
    for (const auto& c : cases) {
        if (c.body)
            scriptApi("/userpic", c.httpStatus, c.body);
        auto album = open(user(kBo, ""));
        EXPECT_FALSE(album->errorView()->isHidden()) << c.what;
        EXPECT_EQ(album->errorView()->titleLabel()->text(), "用户相册为空") << c.what;
        EXPECT_EQ(album->collectionView()->numberOfItemsInSection(0), 0) << c.what;
        EXPECT_EQ(album->title(), "相册") << "an empty nickname";
        // Leaves the stack as it was, so the next case opens its own screen and sends its own
        // request.
        nav->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(AlbumScreenTest, albumsThatAreNotEditableOpenTheBrowserAtTheTappedPicture) {
    logIn(kLyra, "Lyra");
    auto boIds = seedAlbum(kBo, 4);
    seedAlbum(kLyra, 4);
    struct Case {
        const char* what;
        const char* owner;
        bool fromLiveRoom;
    };
    for (const Case& c :
         {Case{"someone else's album", kBo, false}, Case{"the own album from a live room", kLyra, true}}) {
        auto album = open(user(c.owner, "x"), c.fromLiveRoom);
        // The button does not exist here at all, rather than being hidden.
        EXPECT_FALSE(album->deletePhotoBtn()) << c.what;
        tapItem(*album, 2);
        auto browser = album->shownBrowser();
        ASSERT_TRUE(browser) << c.what;
        EXPECT_EQ(browser->currentIndex(), 2u);
        ASSERT_EQ(browser->photoCount(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const auto& photo = browser->photos()[i];
            // The expected address is built from the album's own records, so browser and grid must
            // agree on the order. The next check makes sure that no thumbnail mark is left in it.
            EXPECT_EQ(photo.url,
                      AlbumPhotoList::fullSizeUrl(AlbumPhotoList::thumbnailUrl(album->userPhotoArray()[i])));
            EXPECT_EQ(photo.url.find("_s"), std::string::npos) << photo.url;
            // sourceView is held weakly and a cell exists only while its item has one, so all four
            // pictures have to be in view at this point.
            EXPECT_EQ(photo.sourceView.lock(), cellAt(*album, static_cast<long>(i))->imgView()) << i;
        }
        EXPECT_TRUE(until([&] { return browser->imageAtIndex(2) != nullptr; })) << "the full picture loads";
        browser->close();
        // Waits out the closing zoom before the album beneath the browser is popped.
        settle(PhotoBrowser::kZoomDuration + 0.2);
        nav->popViewControllerAnimated(false);
        settle();
    }
    EXPECT_FALSE(requestsTo("/userpic/picture").empty()) << "full pictures come from their own addresses";
    // Looking at pictures must change nothing: no delete is sent and the other user's rows are the
    // ones seeded.
    EXPECT_TRUE(deleteRequests().empty());
    EXPECT_EQ(storedIds(kBo), boIds);
}

TEST_F(AlbumScreenTest, theOwnAlbumDeletesTheTickedPicturesInOneRequest) {
    logIn(kLyra, "Lyra");
    auto ids = seedAlbum(kLyra, 6);
    auto album = open(user(kLyra, "Lyra"));
    auto edit = album->deletePhotoBtn();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->currentTitle(), "编辑照片");
    EXPECT_EQ(edit->frame().size, CGSizeMake(69, 30));
    EXPECT_TRUE(album->cancelEditBtn()->isHidden());

    // One button does both jobs: this tap enters ticking mode, and the one in leaveTicking sends
    // the delete and ends it.
    tap(*edit);
    EXPECT_EQ(edit->currentTitle(), "删除照片");
    EXPECT_FALSE(album->cancelEditBtn()->isHidden());
    EXPECT_FALSE(cellAt(*album, 0)->selectImgView()->isHidden()) << "ticking mode shows the marks";
    // Ticked as 4, 0, 2 but expected in the request as 0, 2, 4, so the order of the taps must not
    // show.
    for (long item : {4, 0, 2})
        tapItem(*album, item);
    EXPECT_TRUE(showsTick(*cellAt(*album, 4)));
    EXPECT_FALSE(album->shownBrowser()) << "a tap ticks in ticking mode";

    leaveTicking(*album, 0);
    EXPECT_EQ(deleteRequests(), (std::vector<std::string>{ids[0] + "," + ids[2] + "," + ids[4]}))
        << "the ids in the order the pictures stand";
    EXPECT_EQ(storedIds(kLyra), (std::vector<std::string>{ids[1], ids[3], ids[5]}));
    EXPECT_EQ(album->collectionView()->numberOfItemsInSection(0), 3);
    // The grid closes up after the delete: item 0 is now the picture that stood at 1.
    EXPECT_EQ(cellAt(*album, 0)->getImageID(), std::stoll(ids[1]));
    EXPECT_EQ(edit->currentTitle(), "编辑照片");
    EXPECT_TRUE(album->cancelEditBtn()->isHidden());
    EXPECT_TRUE(cellAt(*album, 0)->selectImgView()->isHidden());
    EXPECT_EQ(hud->calls, (std::vector<std::string>{"loading:正在删除照片...", "text:删除照片成功"}))
        << "the message stays to be read";
}

TEST_F(AlbumScreenTest, leavingOrCancellingTickingWithoutTicksSendsNothing) {
    logIn(kLyra, "Lyra");
    auto ids = seedAlbum(kLyra, 5);
    auto album = open(user(kLyra, "Lyra"));
    // In and straight out again: the second tap finds no ticks and just ends the mode.
    tap(*album->deletePhotoBtn());
    tap(*album->deletePhotoBtn());
    EXPECT_FALSE(album->isInEditMode());

    tap(*album->deletePhotoBtn());
    tapItem(*album, 1);
    tapItem(*album, 3);
    tap(*album->cancelEditBtn());
    EXPECT_FALSE(album->isInEditMode());
    EXPECT_TRUE(album->deletePhotoIds().empty()) << "cancel drops the ticks";
    // Enters the mode once more to see whether cancelled ticks come back, then leaves it with
    // none.
    tap(*album->deletePhotoBtn());
    EXPECT_FALSE(showsTick(*cellAt(*album, 1)));
    tap(*album->deletePhotoBtn());
    // There is no answer to wait for, so a fixed time lets an unwanted request arrive before the
    // checks.
    settle(0.5);

    EXPECT_TRUE(deleteRequests().empty());
    EXPECT_TRUE(hud->calls.empty()) << "nothing is shown";
    EXPECT_EQ(storedIds(kLyra), ids);
}

TEST_F(AlbumScreenTest, aFailedDeleteKeepsEveryPictureAndItsTicks) {
    logIn(kLyra, "Lyra");
    auto ids = seedAlbum(kLyra, 3);
    auto album = open(user(kLyra, "Lyra"));
    // The HTTP status is 200 and the refusal stands in the body, so the screen has to read the
    // body before it removes pictures.
    scriptApi("/deleteuserpic", 200, R"({"status":500,"msg":"busy"})");
    tap(*album->deletePhotoBtn());
    tapItem(*album, 1);
    leaveTicking(*album, 0);
    EXPECT_EQ(deleteRequests(), (std::vector<std::string>{ids[1]}));
    EXPECT_EQ(album->collectionView()->numberOfItemsInSection(0), 3);
    EXPECT_EQ(storedIds(kLyra), ids);
    EXPECT_EQ(album->deletePhotoIds(), (std::set<int64_t>{std::stoll(ids[1])}))
        << "the ticks wait for another try";
    // Ticking mode ends although the delete failed; the ticks are kept apart from the mode.
    EXPECT_EQ(album->deletePhotoBtn()->currentTitle(), "编辑照片");
    EXPECT_FALSE(hud->calls.empty());
    // Rules out the success text and leaves the wording of the failure open.
    EXPECT_NE(hud->calls.back(), "text:删除照片成功");
}

TEST_F(AlbumScreenTest, ticksSurviveScrollingAwayAndBack) {
    logIn(kLyra, "Lyra");
    // Enough pictures to make the grid scroll, so that item 0 can leave the view.
    auto ids = seedAlbum(kLyra, 60);
    auto album = open(user(kLyra, "Lyra"));
    auto grid = album->collectionView();
    tap(*album->deletePhotoBtn());
    tapItem(*album, 0);

    // Both drags start here and run 220 points, up and then down, so the second takes the grid
    // back to offset 0.
    const CGPoint middle = touch.centerOf(*grid);
    // Slow drags, so the grid stops where the finger leaves it.
    touch.pan(middle, CGPointMake(middle.x, middle.y - 220), 1.0, 5);
    settle(0.8);
    EXPECT_GT(grid->contentOffset().y, 80);
    EXPECT_FALSE(cellAt(*album, 0)) << "the first picture scrolled out of view";
    touch.pan(middle, CGPointMake(middle.x, middle.y + 220), 1.0, 5);
    settle(0.8);
    EXPECT_EQ(grid->contentOffset().y, 0);
    auto first = cellAt(*album, 0);
    ASSERT_TRUE(first);
    // The first cell was gone in between, so the tick has to come from the album's ids and not
    // from the old cell.
    EXPECT_TRUE(showsTick(*first));

    // Unticks 0 and ticks 1, so the request proves that ticks can still be changed after
    // scrolling: it holds ids[1] alone.
    tapItem(*album, 0);
    EXPECT_FALSE(showsTick(*cellAt(*album, 0)));
    tapItem(*album, 1);
    leaveTicking(*album, 0);
    EXPECT_EQ(deleteRequests(), (std::vector<std::string>{ids[1]}));
}

TEST_F(AlbumScreenTest, malformedPictureEntriesGiveDefaultsWithoutCrashing) {
    logIn(kLyra, "Lyra");
    // Of eight entries four are dictionaries. The number, the text, the null and the list are
    // passed over, which makes the last dictionary item 3.
    scriptApi("/userpic", 200,
              R"({"status":0,"msg":[{"id":"x","url":5},{"url":"http://image.lyrano.test/a_s.jpg"},{"id":9},
                  7,"text",null,[1],{"id":{"n":1},"url":["u"]}]})");
    auto album = open(user(kBo, "Bo"));
    ASSERT_EQ(album->collectionView()->numberOfItemsInSection(0), 4) << "only dictionaries are pictures";
    // An id that is not a number becomes 0.
    EXPECT_EQ(cellAt(*album, 0)->getImageID(), 0);
    EXPECT_EQ(cellAt(*album, 2)->getImageID(), 9);
    tapItem(*album, 3);
    auto browser = album->shownBrowser();
    ASSERT_TRUE(browser);
    // A bad field does not spoil its neighbour: item 1 has no id but keeps its address, while item
    // 3 has a list for an address and gets an empty one.
    EXPECT_EQ(browser->photos()[1].url, "http://image.lyrano.test/a.jpg");
    EXPECT_EQ(browser->photos()[3].url, "");
}

TEST(AlbumPhotoList, theFullPictureLosesOnlyTheLastThumbnailMark) {
    struct Case {
        const char* thumbnail;
        const char* full;
    };
    // In the second case the folder keeps its _s and the file name loses it. A text without the
    // mark comes back unchanged, and the mark alone leaves an empty text.
    const Case cases[] = {
        {"http://h/p/12_s.jpg", "http://h/p/12.jpg"},
        {"http://h/u_s/12_s.jpg", "http://h/u_s/12.jpg"},
        {"http://h/p/12.jpg", "http://h/p/12.jpg"},
        {"", ""},
        {"_s", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlbumPhotoList::fullSizeUrl(c.thumbnail), c.full) << c.thumbnail;
}

} // namespace
