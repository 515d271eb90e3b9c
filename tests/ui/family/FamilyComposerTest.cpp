/*
 * Drives the screen that writes a post, with or without pictures, to a family: the text limit, the
 * packing and sending of pictures, the failures that must keep what was written, and the naming of
 * picture folders. Most tests push the screen with open(), fill it with write() and pick(), and
 * send. They then check the notices, the recorded /FamilyPost requests and the rows the service
 * stored. Pictures pass through folders on disk that outlive a screen, so some tests prepare those
 * folders before opening it, and TearDown clears what a send leaves.
 */
#include "FamilyRowsFixture.h"

#include "base/Tools/VLFileManager.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITextView.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The post composer of family 1, written by its member 10001.
class FamilyComposerTest : public FamilyRowsFixture {
protected:
    bool usesStandIn() const override { return true; }
    void TearDown() override {
        // Observers are added under `this` with blocks that hold locals of the test by reference.
        // Those locals have ended by now, so a later notification must not reach the blocks.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        // The pictures a send stored, or the file standing in the folder's place.
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing, so the base class's teardown
        // still runs.
        fs::remove_all(VLFileManager::getPathWithType(4) + "/MyImage", ignored);
        FamilyRowsFixture::TearDown();
    }

    std::shared_ptr<VLFamilyHomePostDynamicViewController> open() {
        auto screen = std::make_shared<VLFamilyHomePostDynamicViewController>(kStarRiver);
        nav->pushViewController(screen, false);
        settle();
        return screen;
    }
    void write(VLFamilyHomePostDynamicViewController& screen, const std::string& text) {
        // The tap gives the text view the focus that typing needs, and it also takes the
        // placeholder away.
        tap(*screen.textView());
        touch.type(text);
        settle();
    }
    void pick(VLFamilyHomePostDynamicViewController& screen, uint32_t seed) {
        const size_t before = screen.pickerView()->imageList().size();
        // The picture goes in through the picker's own callback, as if a user had just chosen it.
        // The wait that follows looks for the list to grow by one, so pick() can be called
        // repeatedly.
        screen.pickerView()->onImageProsessingDone(
            platform::WebImageCoder::decode(content::PictureWriter::jpeg(64, 48, seed)));
        ASSERT_TRUE(until([&] { return screen.pickerView()->imageList().size() == before + 1; }));
        advance(1); // the picker names its files by the second
    }
    std::vector<devservice::RecordedRequest> posts() { return requestsTo("/FamilyPost"); }
    // Counts the pictures of all posts together, so an expected number holds only while no other
    // post has any.
    int64_t storedPictures() {
        return scalar("SELECT COUNT(*) FROM family_post_pictures WHERE name LIKE '%.jpg'");
    }
    void sendAndWait(VLFamilyHomePostDynamicViewController& screen) {
        tap(*screen.sendButton());
        // Ends on the success notice or when the button is enabled again, which is how a failed
        // send shows. Callers therefore check the outcome themselves. A failed ASSERT leaves just
        // this helper, and the calling test runs on.
        ASSERT_TRUE(until([&] { return hud->has("text:发送成功") || screen.sendButton()->isEnabled(); }));
        settle();
    }
};

TEST_F(FamilyComposerTest, oneHundredFortyUnitsGoAndOneMoreIsRefusedInRed) {
    logIn("10001");
    auto screen = open();
    EXPECT_EQ(screen->textView()->text(), VLFamilyHomePostDynamicViewController::kPlaceholder);
    EXPECT_EQ(screen->textTipLabel()->text(), "140/140");
    std::string text;
    // One-byte and three-byte characters alternate: 70 of each make 140 units but 280 bytes of
    // UTF-8, so a limit counted in bytes would not pass here.
    for (int i = 0; i < 140; ++i)
        text += i % 2 ? "字" : "a";
    write(*screen, text + "x");
    EXPECT_EQ(screen->textView()->text(), text + "x") << "the placeholder went at the first touch";
    EXPECT_EQ(screen->textTipLabel()->text(), "141/140");
    EXPECT_EQ(screen->textTipLabel()->textColor(), UIColor::redColor());
    tap(*screen->sendButton());
    EXPECT_TRUE(hud->has("text:发帖的内容不能超过140字"));
    EXPECT_TRUE(posts().empty());

    touch.pressKey(platform::Key::Backspace);
    settle();
    EXPECT_EQ(screen->textTipLabel()->text(), "140/140");
    EXPECT_NE(screen->textTipLabel()->textColor(), UIColor::redColor());
    touch.type("\n");
    EXPECT_EQ(screen->textView()->text(), text) << "the return key closes the keyboard and types nothing";
    sendAndWait(*screen);
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_NE(posts()[0].query().find("haspic=0"), std::string::npos);
}

TEST_F(FamilyComposerTest, picturesWithoutTextGoAsAPackAndTheScreenClosesASecondLater) {
    logIn("10001");
    auto screen = open();
    pick(*screen, 3);
    pick(*screen, 4);
    write(*screen, "   ");
    bool told = false;
    // Added before the send, as the notification is posted while the send is being completed and
    // would otherwise be missed.
    NSNotificationCenter::defaultCenter().addObserver(this, "vlNotificationFamilyPostMessageSuccess",
                                                      [&](const NSNotification&) { told = true; });
    sendAndWait(*screen);
    ASSERT_EQ(posts().size(), 1u);
    const std::string query = posts()[0].query();
    EXPECT_NE(query.find("haspic=1"), std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_posts WHERE msg = ''"), 1) << "blanks go as an empty text";
    EXPECT_EQ(storedPictures(), 2) << "the pack holds the two JPEGs";
    EXPECT_TRUE(told);
    EXPECT_EQ(top(), screen) << "still open at once";
    advance(1.1);
    settle();
    EXPECT_NE(top(), screen) << "closed a second later";
}

TEST_F(FamilyComposerTest, picturesOfAnEarlierVisitAreGone) {
    const std::string pending = VLFileManager::getPathWithType(9);
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before the screen opens. It is the opening that has to remove it.
    std::ofstream(pending + "/1.jpg") << content::PictureWriter::jpeg(8, 8, 1);
    logIn("10001");
    auto screen = open();
    EXPECT_FALSE(fs::exists(pending + "/1.jpg"));
}

TEST_F(FamilyComposerTest, aPictureFolderThatCannotBeWrittenStopsTheSend) {
    const std::string caches = VLFileManager::getPathWithType(4);
    fs::create_directories(caches);
    fs::remove_all(caches + "/MyImage");
    // With a plain file at this path no folder can be made there, whichever account runs the test;
    // taking away write permission would not stop a privileged one. The earlier remove_all is
    // needed because a stream cannot open a directory for writing.
    std::ofstream(caches + "/MyImage") << "not a folder";
    ASSERT_TRUE(fs::is_regular_file(caches + "/MyImage"));
    logIn("10001");
    auto screen = open();
    pick(*screen, 5);
    write(*screen, "看图");
    tap(*screen->sendButton());
    // A send that stops early leaves no request to wait for, so a fixed half second passes before
    // the checks.
    settle(0.5);
    EXPECT_TRUE(hud->has("text:图片保存失败"));
    EXPECT_TRUE(posts().empty()) << "nothing goes without its pictures";
    EXPECT_EQ(screen->textView()->text(), "看图");
    EXPECT_EQ(screen->pickerView()->imageList().size(), 1u);
    EXPECT_TRUE(screen->sendButton()->isEnabled());
}

// The upload reaches the service but its reply is cut off before the first
// byte: the service kept nothing, the user is told, and a second send posts
// the same text and picture once.
TEST_F(FamilyComposerTest, anUploadCutOffIsToldAndTheSecondSendPostsOnce) {
    logIn("10001");
    auto screen = open();
    pick(*screen, 6);
    write(*screen, "再试一次");
    touch.pressKey(platform::Key::Return); // the keyboard goes down off the send button
    settle(0.5);
    // The scripted reply serves one request; the second send is answered by the service as usual.
    service().scriptNext("api", "/nvl/mobile/FamilyPost",
                         devservice::ScriptedReply::dropped(0, R"({"status":200})"));
    tap(*screen->sendButton());
    ASSERT_TRUE(until([&] { return screen->sendButton()->isEnabled(); }));
    settle();
    EXPECT_TRUE(hud->has("text:发送失败，请检查网络后重试"));
    EXPECT_TRUE(hud->loadingGone());
    // The request was recorded although nothing was stored: posts() counts attempts, the table
    // counts posts that were kept.
    EXPECT_EQ(posts().size(), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_posts WHERE msg = '再试一次'"), 0);
    EXPECT_EQ(top(), screen) << "the composer stays with what was written";
    EXPECT_EQ(screen->textView()->text(), "再试一次");
    EXPECT_EQ(screen->pickerView()->imageList().size(), 1u);

    advance(3); // the message goes
    settle();
    sendAndWait(*screen);
    EXPECT_TRUE(hud->has("text:发送成功"));
    EXPECT_EQ(posts().size(), 2u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_posts WHERE msg = '再试一次'"), 1);
    // The join ties the picture to this text. If both attempts had stored theirs, the count would
    // be 2.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM family_post_pictures p JOIN family_posts f ON f.id = p.post "
                     "WHERE f.msg = '再试一次'"),
              1);
}

TEST_F(FamilyComposerTest, loggedOutNothingIsSentAndTheLoginIsAskedFor) {
    // There is no logIn() here: the screen opens and takes text without a login, and the check
    // comes at the send.
    auto screen = open();
    bool asked = false;
    NSNotificationCenter::defaultCenter().addObserver(this, "vlNotificationLoginOutTime",
                                                      [&](const NSNotification&) { asked = true; });
    write(*screen, "你好");
    tap(*screen->sendButton());
    settle(0.5);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(posts().empty());
    EXPECT_TRUE(screen->sendButton()->isEnabled());
    EXPECT_TRUE(hud->loadingGone());
}

TEST_F(FamilyComposerTest, twoSendsInOneSecondGetFoldersOfTheirOwn) {
    const std::string parent = VLFileManager::getPathWithType(11);
    // The dashes are dropped from the time to make the folder's name.
    const std::string first =
        VLFamilyHomePostDynamicViewController::pictureFolderFor(parent, "2026-12-15-16-40-05");
    EXPECT_EQ(first, parent + "/20261215164005");
    // The folder has to exist on disk for its name to count as taken; asked again for the same
    // second, the function then adds _1.
    fs::create_directories(first);
    EXPECT_EQ(VLFamilyHomePostDynamicViewController::pictureFolderFor(parent, "2026-12-15-16-40-05"),
              parent + "/20261215164005_1");
    fs::remove_all(first);
}

} // namespace
