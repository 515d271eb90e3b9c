/*
 * Exercises a strip of pictures with an add button, from the arrival of a picture to its deletion,
 * and checks the views, the files on disk and the calls to the owner together. The fixture makes a
 * fresh storage folder and picker for each test, and add() feeds pictures in as the camera would.
 * The picture list runs from oldest to newest, while tags run the other way, with 1 on the newest.
 * Deleting animates, so tests advance the clock before they look at the remaining items. Further
 * tests go through the album, the missing camera, shrinking and late pictures.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLPicturePickerView.h"

#include "base/Tools/FileFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "devservice/content/PictureWriter.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every call the owner hears, in order, naming the picture by its list index.
class PickerOwner : public VLImageSelectedDelegate {
public:
    // Keeps a reference, not a copy, so pictures that the test adds to its list later can still be
    // named. The list must outlive this object.
    explicit PickerOwner(const std::vector<std::shared_ptr<UIImage>>& known) : m_known(known) {}
    void onImageSelected(const std::shared_ptr<UIImage>& image) override { note("selected", image); }
    void onAddImage(const std::shared_ptr<UIImage>& image) override { note("add", image); }
    void onDeleteImage(const std::shared_ptr<UIImage>& image) override { note("delete", image); }
    void didAddImageButton() override { calls.push_back("button"); }
    void imageSelectClick(const std::shared_ptr<UIImage>& image) override { note("click", image); }

    std::vector<std::string> calls;

private:
    // Names are settled at the moment of the call: P with the list index for a known picture, nil
    // for a null one, and ? for a picture that is not in the list yet.
    void note(const char* what, const std::shared_ptr<UIImage>& image) {
        std::string name = "nil";
        for (size_t i = 0; i < m_known.size(); ++i)
            if (m_known[i] == image)
                name = "P" + std::to_string(i);
        calls.push_back(std::string(what) + ":" + (image && name == "nil" ? "?" : name));
        images.push_back(image);
    }

public:
    // The pictures as told, for calls made before the test knows them.
    std::vector<std::shared_ptr<UIImage>> images;

private:
    const std::vector<std::shared_ptr<UIImage>>& m_known;
};

// Owns the window's root controller, the picker and its delegate. Tests that need several rounds
// replace the picker and clear the stored list themselves.
class VLPicturePickerViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Files left by an earlier test would spoil the file counts. The folder is asked for again
        // after its removal because directory_iterator in filesStored throws if the folder is
        // missing.
        fs::remove_all(GetPathWithType(8));
        GetPathWithType(8);
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        picker = std::make_shared<VLPicturePickerView>(CGRectMake(0, 100, 375, 88));
        picker->setDelegate(owner);
        root->view()->addSubview(picker);
        // Six different colours make six separate pictures, which is also the most that add() can
        // hand out before the stored list is cleared.
        const UIColor colours[] = {UIColor::redColor(),    UIColor::greenColor(), UIColor::blueColor(),
                                   UIColor::yellowColor(), UIColor::blackColor(), UIColor::whiteColor()};
        for (const auto& colour : colours)
            pictures.push_back(ImageFromColor(colour, CGRectMake(0, 0, 40, 30)));
    }
    void TearDown() override {
        // The root controller is released and the application reset before the base class takes
        // down what they stand on.
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().resetForTesting();
        UiTest::TearDown();
    }

    // A picture as the camera or the system picker hands it over. The stored
    // picture is a new one (it went through JPEG), so the test keeps that.
    void add(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // The next picture is chosen by how many are stored already, so a second add() carries
            // on where the first stopped. A test that makes a new picker has to clear the stored
            // list, or the names and the picker's indices drift apart.
            picker->onImageProsessingDone(pictures[stored.size()]);
            // The picture reaches the list by way of the main run loop, so back() is read only
            // after pending work has run.
            platform::RunLoop::main().runPending();
            stored.push_back(picker->imageList().back());
        }
        // The calls made while filling are dropped, so that tests see only what their own action
        // causes. Those calls would carry ? as the name anyway, since the picture is stored here
        // only afterwards.
        owner->calls.clear();
    }

    std::vector<std::shared_ptr<imageItem>> items() const {
        std::vector<std::shared_ptr<imageItem>> found;
        for (const auto& view : picker->sview()->subviews())
            if (auto item = std::dynamic_pointer_cast<imageItem>(view))
                found.push_back(item);
        return found;
    }

    // For n pictures, tag t belongs to list index n - t: of three, tag 3 is index 0, the oldest. A
    // missing tag gives null, which callers dereference without a check.
    std::shared_ptr<imageItem> itemWithTag(long tag) const {
        for (const auto& item : items())
            if (item->tag() == tag)
                return item;
        return nullptr;
    }

    static size_t filesStored() {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(GetPathWithType(8)))
            ++count;
        return count;
    }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<VLPicturePickerView> picker;
    std::vector<std::shared_ptr<UIImage>> pictures;
    std::vector<std::shared_ptr<UIImage>> stored;
    // Declared after the stored list because the owner refers to it: members are destroyed in
    // reverse order, so the fixture lets go of the owner first.
    std::shared_ptr<PickerOwner> owner = std::make_shared<PickerOwner>(stored);
    platform::TouchDriver touch{host};
};

TEST_F(VLPicturePickerViewTest, aNewPickerShowsOnlyTheAddButton) {
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(picker->addButton()->frame(), CGRectMake(10, 14, 60, 60));
    // The edge reaches half a point beyond the button on each side, which makes 61 out of 60.
    EXPECT_EQ(picker->addImageEdge()->frame(), CGRectMake(9.5, 13.5, 61, 61));
    EXPECT_FALSE(picker->addButton()->isHidden());
    EXPECT_EQ(picker->selectNum(), -1);
    EXPECT_EQ(picker->maxImagesNum(), 5);
}

TEST_F(VLPicturePickerViewTest, aPictureIsStoredShownAfterTheAddButtonAndSelected) {
    // Calls the picker directly instead of add(), which would clear the very calls to be checked.
    picker->onImageProsessingDone(pictures[0]);
    platform::RunLoop::main().runPending();
    stored = picker->imageList();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(owner->calls.size(), 2u);
    // Only the prefixes are compared, since the list was still empty when the calls came and the
    // names read ?. Which picture was meant is checked through the recorded pointers.
    EXPECT_TRUE(owner->calls[0].starts_with("add:") && owner->calls[1].starts_with("selected:"));
    EXPECT_EQ(owner->images, (std::vector<std::shared_ptr<UIImage>>{stored[0], stored[0]}))
        << "the stored picture is told as it arrives";
    auto shown = items();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->frame(), CGRectMake(80, 0, 80, 80)) << "[add button][picture]";
    EXPECT_EQ(shown[0]->tag(), 1);
    EXPECT_EQ(picker->selectNum(), 0);
    ASSERT_EQ(picker->imagePathList().size(), 1u);
    const fs::path file = picker->imagePathList()[0];
    EXPECT_EQ(file.parent_path(), fs::path(GetPathWithType(8)));
    EXPECT_EQ(file.extension(), ".jpg");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(VLPicturePickerViewTest, aFullStripHidesTheAddButtonUntilAnyPictureGoes) {
    // Each round deletes a different position from a full strip, so the ends and the middle are
    // all covered.
    for (long tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(tag);
        picker->removeFromSuperview();
        picker = std::make_shared<VLPicturePickerView>(CGRectMake(0, 100, 375, 88));
        picker->setDelegate(owner);
        root->view()->addSubview(picker);
        stored.clear();
        add(5);
        EXPECT_TRUE(picker->addButton()->isHidden());
        // Five pictures of 80 points fill the strip. After a deletion the width is still 400,
        // because the add button takes up the slot that came free.
        EXPECT_EQ(picker->sview()->contentSize().width, 400);
        EXPECT_EQ(itemWithTag(1)->frame().origin.x, 0) << "the newest in slot 0";
        // The oldest sits partly past the screen's edge: scrolled into view first, as a person would.
        picker->sview()->scrollRectToVisible(itemWithTag(tag)->frame(), false);
        touch.tap(*itemWithTag(tag)->closeButton());
        advance(0.6);
        EXPECT_FALSE(picker->addButton()->isHidden());
        EXPECT_EQ(picker->addButton()->frame(), CGRectMake(10, 14, 60, 60));
        ASSERT_EQ(items().size(), 4u);
        // The remaining pictures are numbered again from 1, and with the add button back in slot 0
        // each sits at 80 times its tag, whichever one was removed.
        for (long remaining = 1; remaining <= 4; ++remaining)
            EXPECT_EQ(itemWithTag(remaining)->frame().origin.x, 80.0 * static_cast<double>(remaining));
        EXPECT_EQ(picker->sview()->contentSize().width, 400);
        EXPECT_EQ(filesStored(), 4u);
        // The next picker starts with an empty list but uses the same folder, so this round's four
        // files must go or the next count would be 8.
        fs::remove_all(GetPathWithType(8));
        GetPathWithType(8);
    }
}

TEST_F(VLPicturePickerViewTest, deletingTheOldestOfThreeRemovesTheRightmostAndItsFile) {
    add(3);
    const std::string oldestFile = picker->imagePathList()[0];
    // Held by the test so that its superview can still be asked for after the strip has let it go.
    auto rightmost = itemWithTag(3);
    // The add button has slot 0, so tags 1, 2 and 3 stand at 80, 160 and 240.
    EXPECT_EQ(rightmost->frame().origin.x, 240);
    touch.tap(*rightmost->closeButton());
    EXPECT_EQ(owner->calls.front(), "delete:P0") << "told at once";
    advance(0.6);
    EXPECT_FALSE(rightmost->superview());
    EXPECT_FALSE(fs::exists(oldestFile));
    EXPECT_EQ(picker->imageList(), (std::vector<std::shared_ptr<UIImage>>{stored[1], stored[2]}));
    std::vector<long> tags;
    for (const auto& item : items())
        tags.push_back(item->countItem());
    // Subview order is not part of what is promised, so the tags are sorted before comparing.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<long>{1, 2}));
}

TEST_F(VLPicturePickerViewTest, theSelectionStaysOnItsPictureOrMovesToANeighbour) {
    struct Case {
        size_t pictures;
        long selectTag, deleteTag;
        const char* selectedAfter; // "" for none
        std::vector<std::string> told;
    };
    // With three pictures P0 (oldest, tag 3), P1 (tag 2) and P2 (newest, tag 1).
    const Case cases[] = {
        {3, 1, 3, "P2", {"delete:P0"}},
        {3, 3, 1, "P0", {"delete:P2"}},
        {3, 2, 2, "P0", {"delete:P1", "selected:P0"}}, // the older neighbour
        {3, 1, 1, "P1", {"delete:P2", "selected:P1"}},
        {3, 3, 3, "P1", {"delete:P0", "selected:P1"}}, // the oldest went: its newer neighbour
        {1, 1, 1, "", {"delete:P0", "selected:nil"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "select " << c.selectTag << ", delete " << c.deleteTag);
        picker->removeFromSuperview();
        picker = std::make_shared<VLPicturePickerView>(CGRectMake(0, 100, 375, 88));
        picker->setDelegate(owner);
        root->view()->addSubview(picker);
        stored.clear();
        add(c.pictures);
        // Takes a tag, not a list index. The calls it causes are cleared next, so that the told
        // list starts with the deletion.
        picker->imageSelected(c.selectTag);
        owner->calls.clear();
        touch.tap(*itemWithTag(c.deleteTag)->closeButton());
        advance(0.6);
        EXPECT_EQ(owner->calls, c.told);
        const std::string expected = c.selectedAfter;
        if (expected.empty()) {
            EXPECT_EQ(picker->selectNum(), -1);
        } else {
            // Stops the test here on -1, which would turn into a huge index once cast to size_t.
            ASSERT_GE(picker->selectNum(), 0);
            // The digit in the name indexes the stored list, which still has the deleted picture,
            // whereas selectNum indexes the picker's shortened list.
            EXPECT_EQ(picker->imageList()[static_cast<size_t>(picker->selectNum())],
                      stored[static_cast<size_t>(expected[1] - '0')]);
        }
    }
}

TEST_F(VLPicturePickerViewTest, aThumbnailTapSelectsBeforeItReportsTheClick) {
    add(2);
    // Tag 2 of two is the older picture, hence P0 and list index 0.
    touch.tap(*itemWithTag(2)->thumbnailButton());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"selected:P0", "click:P0"}));
    EXPECT_EQ(picker->selectNum(), 0);
}

TEST_F(VLPicturePickerViewTest, aLargePictureIsHalvedUntilItsFileIsSmallEnough) {
    // Noise compresses badly, so a picture of moderate size still makes a large file. A plain
    // colour would fall under the limit without any halving.
    auto noise = UIImage::imageWithData([] {
        std::string jpeg = content::PictureWriter::noiseJpeg(1000, 800, 5, 1.0);
        return std::vector<uint8_t>(jpeg.begin(), jpeg.end());
    }());
    ASSERT_TRUE(noise);
    // Without a file this large the picture might need fewer halvings and the test would say
    // nothing about repeating them.
    ASSERT_GT(UIImageJPEGRepresentation(noise, 1.0)->size(), 1'000'000u);
    picker->onImageProsessingDone(noise);
    platform::RunLoop::main().runPending();
    ASSERT_EQ(picker->imageList().size(), 1u);
    auto kept = picker->imageList()[0];
    EXPECT_LT(fs::file_size(picker->imagePathList()[0]), VLPicturePickerView::kMaxJpegBytes);
    // 1000 × 800 becomes 500 × 400 and then 250 × 200, with the proportions kept.
    EXPECT_EQ(kept->pixelWidth(), 250) << "halved twice";
    EXPECT_EQ(kept->pixelHeight(), 200);
    // Repeats the first halving by hand: at 500 × 400 the file still reaches the limit, so
    // stopping there would not have been enough.
    auto onceHalved = scaleToSize(*noise, CGSizeMake(500, 400));
    EXPECT_GE(UIImageJPEGRepresentation(onceHalved, 1.0)->size(), VLPicturePickerView::kMaxJpegBytes)
        << "no more halving than needed";
}

TEST_F(VLPicturePickerViewTest, theAlbumOffersWhatIsLeftAndItsPicturesArriveInOrder) {
    // The process id in the name keeps runs that go on at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("album-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const UIColor colours[] = {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor(),
                               UIColor::yellowColor()};
    for (int i = 0; i < 4; ++i) {
        auto png = UIImagePNGRepresentation(ImageFromColor(colours[i], CGRectMake(0, 0, 1600, 800)));
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the album can look for the file.
        std::ofstream(folder / ("a" + std::to_string(i) + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    // Set before the add button is tapped, so the album finds these four pictures when it opens.
    setenv("LYRANO_PICTURES", folder.c_str(), 1);
    picker->setIsMultipleSelection(true);
    picker->setMaxImagesNum(9);
    add(3);

    touch.tap(*picker->addButton());
    EXPECT_EQ(owner->calls, std::vector<std::string>{"button"});
    // Sheets show over the screen in the pop-up window, not inside the picker.
    auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "立刻拍照");
    advance(1);
    // Button 1 leads to the album; the camera choice is button 0.
    touch.tap(*sheet->buttonAtIndex(1));
    advance(1);
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    auto album = std::dynamic_pointer_cast<AlbumPickerController>(navigation->topViewController());
    ASSERT_TRUE(album);
    EXPECT_EQ(album->maximumNumberOfSelection(), 6) << "nine less the three present";
    // The tapping order differs from the folder's order on purpose. Cells 2, 0, 3, 1 are blue,
    // red, yellow and green, and that is the order expected in the list.
    for (size_t cell : {2u, 0u, 3u, 1u}) {
        // A frame is drawn first so that the cell's place is up to date before it is turned into a
        // touch point. Converting to a null view gives window coordinates, which the touch driver
        // needs.
        platform::Compositor::shared().renderFrameNow();
        CGRect rect = album->grid()->convertRectToView(album->grid()->cellRect(cell), nullptr);
        touch.tap({CGRectGetMidX(rect), CGRectGetMidY(rect)});
        touch.wait(0.3);
    }
    touch.tap(*navigation->navigationBar()->rightView());
    EXPECT_TRUE(picker->activityView()->isAnimating());
    // Waits for both signs of completion: three old and four new pictures, and the indicator at
    // rest. The clock moves by 0.1 on each try because animations and timers would stand still
    // otherwise.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] {
            advance(0.1);
            return picker->imageList().size() == 7 && !picker->activityView()->isAnimating();
        },
        60));
    const UIColor expected[] = {UIColor::blueColor(), UIColor::redColor(), UIColor::yellowColor(),
                                UIColor::greenColor()};
    // Index 3 is the first picture from the album; the three before it came from add().
    for (size_t i = 0; i < 4; ++i) {
        auto picture = picker->imageList()[3 + i];
        EXPECT_EQ(picture->pixelWidth(), 1024) << "the album's reduced picture";
        EXPECT_EQ(picture->pixelHeight(), 512);
        auto pixel = picture->pixelAt(10, 10);
        auto want = expected[i];
        // JPEG does not keep colours exactly, so each channel may be off by up to 8 of 255.
        EXPECT_NEAR(pixel.r, want.red() * 255, 8) << i;
        EXPECT_NEAR(pixel.g, want.green() * 255, 8) << i;
        EXPECT_NEAR(pixel.b, want.blue() * 255, 8) << i;
    }
    EXPECT_FALSE(root->presentedViewController());
    unsetenv("LYRANO_PICTURES");
    fs::remove_all(folder);
}

TEST_F(VLPicturePickerViewTest, withoutACameraTheCameraChoiceDoesNothing) {
    // Takes the test camera away before the sheet opens, so that choosing button 0 finds none.
    UIImagePickerController::setCameraForTesting(nullptr);
    touch.tap(*picker->addButton());
    advance(1);
    // Sheets show over the screen in the pop-up window, not inside the picker.
    auto sheet = std::dynamic_pointer_cast<UIActionSheet>(platform::AlertStack::shared().topPanel());
    ASSERT_TRUE(sheet);
    touch.tap(*sheet->buttonAtIndex(0));
    advance(1);
    // Nothing may be presented and no picture may arrive: the choice ends with the sheet's
    // closing.
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(picker->imageList().empty());
}

TEST_F(VLPicturePickerViewTest, badWritesAnswerNoAndAFullStripDropsLatePictures) {
    const std::string path = GetPathWithType(8) + "/bad.jpg";
    EXPECT_FALSE(picker->writeImage(nullptr, path));
    EXPECT_FALSE(picker->writeImage(pictures[0], ""));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(picker->writeImage(pictures[0], path));
    EXPECT_TRUE(fs::exists(path));
    // This file lies in the picker's own folder and would raise the count of two below to three.
    fs::remove(path);

    picker->setMaxImagesNum(2);
    add(2);
    // The strip already holds its two pictures, so this third one comes too late. It must change
    // neither the list nor the folder, and the owner must hear nothing of it.
    picker->onImageProsessingDone(pictures[2]);
    platform::RunLoop::main().runPending();
    EXPECT_EQ(picker->imageList().size(), 2u);
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_EQ(filesStored(), 2u) << "the dropped picture's file goes too";
    // Both pictures arrive right after each other, which makes equal time-based names likely.
    // Equal paths would let the second file overwrite the first.
    auto paths = picker->imagePathList();
    EXPECT_NE(paths[0], paths[1]) << "names taken in the same millisecond get a suffix";
}

} // namespace
