/*
 * Drives the picture pickers and the photo browser with simulated touches and checks what reaches
 * their delegates and callbacks. The fixture fills a temporary folder with three small pictures, a
 * broken one and a text file, and points LYRANO_PICTURES at it. Grid positions follow from the
 * file names: broken.png is 0, and p0.png to p2.png are 1 to 3. Picker tests present a controller
 * from the root screen, find its grid, tap cells and read what PickedImages recorded. The browser
 * test does without the folder, as its loader hands over a drawn picture at once.
 */
#include "ControllerTest.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/AlbumPickerController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIImageView.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// A picture of width x height pixels, its left half one colour and its right half another.
std::shared_ptr<UIImage> halves(double width, double height, UIColor left, UIColor right) {
    // Scale 1 makes points equal pixels, so the tests can use the same numbers for sizes and for
    // pixelAt.
    UIGraphicsBeginImageContextWithOptions({width, height}, true, 1);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColor(left);
    c->fillRect(CGRectMake(0, 0, width / 2, height));
    c->setFillColor(right);
    c->fillRect(CGRectMake(width / 2, 0, width / 2, height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

class PickerTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // The camera is static state: clearing it here and in TearDown keeps a test from
        // inheriting another's.
        UIImagePickerController::setCameraForTesting(nullptr);
        // The process id keeps test processes that run side by side out of each other's folder.
        // The removal clears what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const UIColor colors[] = {UIColor::redColor(), UIColor::greenColor(), UIColor::blueColor()};
        // The left half is red, green or blue for p0, p1 or p2 and the right half black, so a
        // pixel tells both which file was loaded and which side of it is seen.
        for (int i = 0; i < 3; ++i) {
            auto png = UIImagePNGRepresentation(halves(60, 40, colors[i], UIColor::blackColor()));
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file before a test reads it.
            std::ofstream(folder / ("p" + std::to_string(i) + ".png"), std::ios::binary)
                .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        }
        // Two files for the filter: the text file must not be listed, while broken.png is listed
        // for its name although it cannot be decoded.
        std::ofstream(folder / "notes.txt") << "not a picture";
        std::ofstream(folder / "broken.png") << "not a png";
        setenv("LYRANO_PICTURES", folder.c_str(), 1);
        root = screen("R", UIColor::whiteColor());
        window->setRootViewController(root);
    }
    void TearDown() override {
        unsetenv("LYRANO_PICTURES");
        UIImagePickerController::setCameraForTesting(nullptr);
        std::filesystem::remove_all(folder);
        ControllerTest::TearDown();
    }
    // The cell's rectangle is in the grid's own coordinates, so it is converted with a null target
    // before its middle serves as the touch point. The wait gives whatever the tap started, such
    // as a push or a dismissal, time to finish.
    void tapCell(platform::PictureGridView& grid, size_t index) {
        frame();
        CGRect cell = grid.convertRectToView(grid.cellRect(index), nullptr);
        touch.tap({CGRectGetMidX(cell), CGRectGetMidY(cell)});
        touch.wait(0.5);
    }
    // A failed ASSERT_TRUE returns from this helper alone; the calling test goes on and fails at
    // its own later checks.
    void tapView(const std::shared_ptr<UIView>& view) {
        ASSERT_TRUE(view);
        frame();
        touch.tap(*view);
        touch.wait(0.5);
    }
    // Searches depth first: the view itself, then each subtree in order, and the first grid found
    // wins. Returns null when there is none. The pointer does not own the grid, so the view tree
    // must outlive its use.
    static platform::PictureGridView* findGrid(UIView& view) {
        if (auto* grid = dynamic_cast<platform::PictureGridView*>(&view))
            return grid;
        for (const auto& sub : view.subviews())
            if (auto* grid = findGrid(*sub))
                return grid;
        return nullptr;
    }

    std::filesystem::path folder;
    std::shared_ptr<LoggingScreen> root;
    platform::TouchDriver touch{host};
};

// Keeps the latest result of either picker for the test to read. The image picker is handed a
// weak_ptr to it, so the test must hold the shared_ptr until the picking is done.
class PickedImages : public UIImagePickerControllerDelegate, public AlbumPickerControllerDelegate {
public:
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& given) override {
        info = given;
        // The delegate closes the image picker itself; the album method below makes no such call.
        picker.dismissViewControllerAnimated(true);
    }
    void didFinishPickingAssets(AlbumPickerController&, const std::vector<AlbumAsset>& given) override {
        assets = given;
    }
    UIImagePickerInfo info;
    std::vector<AlbumAsset> assets;
};

TEST_F(PickerTest, libraryListsOnlyPicturesByName) {
    auto paths = platform::PictureLibrary::picturePaths();
    ASSERT_EQ(paths.size(), 4u); // the broken file looks like a picture until it is read
    EXPECT_EQ(std::filesystem::path(paths[0]).filename(), "broken.png");
    // Cleared first, so that the message found afterwards can only come from loading the broken
    // file.
    platform::GraphicsLog::clear();
    EXPECT_EQ(platform::PictureLibrary::loadPicture(paths[0]), nullptr);
    EXPECT_FALSE(platform::GraphicsLog::lastMessage().empty());
}

// Without LYRANO_PICTURES the picker shows the desktop's pictures folder:
// the one user-dirs.dirs names, else ~/Pictures.
TEST_F(PickerTest, pickerShowsThePicturesFolderTheDesktopNames) {
    testing_support::TempHome home;
    testing_support::ScopedEnvironment env;
    env.set("LYRANO_PICTURES", nullptr);
    env.set("XDG_PICTURES_DIR", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", home.path().c_str());
    const std::filesystem::path named = std::filesystem::path(home.path()) / "Bilder vom Urlaub";
    // One picture goes into the named folder and two into Pictures, so the count alone tells which
    // folder the grid shows.
    std::filesystem::create_directories(named);
    std::filesystem::copy_file(folder / "p1.png", named / "beach.png");
    std::filesystem::create_directories(std::filesystem::path(home.path()) / "Pictures");
    std::filesystem::copy_file(folder / "p0.png", std::filesystem::path(home.path()) / "Pictures" / "a.png");
    std::filesystem::copy_file(folder / "p2.png", std::filesystem::path(home.path()) / "Pictures" / "b.png");
    // Presents a new picker, counts its cells and closes it, so the same question can be put
    // before and after the settings file exists. A missing grid counts as 0, which matches neither
    // expected number.
    auto shown = [&]() -> size_t {
        auto picker = std::make_shared<UIImagePickerController>();
        root->presentViewController(picker, false);
        advance(0.5);
        auto* grid = findGrid(*picker->topViewController()->view());
        size_t count = grid ? grid->count() : 0;
        picker->dismissViewControllerAnimated(false);
        advance(0.5);
        return count;
    };
    EXPECT_EQ(shown(), 2u) << "~/Pictures";
    std::filesystem::create_directories(std::filesystem::path(home.path()) / ".config");
    // The line holds $HOME and a folder name with blanks, so the variable must be expanded and the
    // quoted value read whole; the comment above it must be passed over.
    std::ofstream(std::filesystem::path(home.path()) / ".config" / "user-dirs.dirs")
        << "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder vom Urlaub\"\n";
    EXPECT_EQ(platform::PictureLibrary::folder(), named.string());
    EXPECT_EQ(shown(), 1u) << "the folder user-dirs.dirs names";
}

// With editing allowed, tapping a cell does not end the picking: it pushes a second screen with
// the square, and that screen's right bar view confirms the cut.
TEST_F(PickerTest, imagePickerGivesTheOriginalAndItsMiddleSquare) {
    auto picker = std::make_shared<UIImagePickerController>();
    auto picked = std::make_shared<PickedImages>();
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(picked));
    picker->setAllowsEditing(true);
    root->presentViewController(picker, true);
    advance(0.5);
    auto* grid = findGrid(*picker->topViewController()->view());
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->count(), 4u);
    tapCell(*grid, 2);                               // p1.png: green and black
    ASSERT_EQ(picker->viewControllers().size(), 2u); // the square to choose
    // The square marked over the picture is the one cut: the picture of 60 x 40
    // is shown whole, and its middle 40 x 40 lies 10 of its pixels from its left.
    const auto& crop = *picker->viewControllers()[1]->view();
    std::shared_ptr<UIView> mark, picture;
    // The subviews are told apart by their border: a width of 1 means the mark, anything else is
    // taken for the picture.
    for (const auto& view : crop.subviews())
        (view->layer()->borderWidth() == 1 ? mark : picture) = view;
    ASSERT_TRUE(mark && picture);
    const CGRect bounds = picture->frame();
    // The smaller ratio keeps the whole picture in view. In a frame of 320 x 400, for example, it
    // is 320 / 60, about 5.33, so the picture is 320 wide and about 213.3 high, with about 93.3
    // free above and below.
    const double scale = std::min(bounds.size.width / 60, bounds.size.height / 40);
    const CGRect shown =
        CGRectMake(bounds.origin.x + (bounds.size.width - 60 * scale) / 2,
                   bounds.origin.y + (bounds.size.height - 40 * scale) / 2, 60 * scale, 40 * scale);
    // The picture is 20 pixels wider than high, so the middle square loses 10 on each side and
    // keeps the full height.
    const CGRect cut = CGRectMake(shown.origin.x + 10 * scale, shown.origin.y, 40 * scale, 40 * scale);
    EXPECT_NEAR(mark->frame().origin.x, cut.origin.x, 1e-9);
    EXPECT_NEAR(mark->frame().origin.y, cut.origin.y, 1e-9);
    EXPECT_NEAR(mark->frame().size.width, cut.size.width, 1e-9);
    EXPECT_NEAR(mark->frame().size.height, cut.size.height, 1e-9);
    tapView(picker->navigationBar()->rightView());
    advance(0.5);
    auto original = picked->info[UIImagePickerControllerOriginalImage];
    auto edited = picked->info[UIImagePickerControllerEditedImage];
    ASSERT_TRUE(original && edited);
    EXPECT_EQ(original->size(), (CGSize{60, 40}));
    EXPECT_EQ(edited->size(), (CGSize{40, 40}));
    // Green ends at x 30 in the original and so at x 20 in the cut: x 5 was 15, in green, and x 35
    // was 45, in black.
    expectColor(edited->pixelAt(5, 20), kGreen);
    expectColor(edited->pixelAt(35, 20), kBlack);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PickerTest, withoutEditingOnlyTheOriginalComes) {
    auto picker = std::make_shared<UIImagePickerController>();
    auto picked = std::make_shared<PickedImages>();
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(picked));
    root->presentViewController(picker, false);
    // Cell 1 is p0.png. Editing was not asked for, so this one tap ends the picking and info has a
    // single entry.
    tapCell(*findGrid(*picker->topViewController()->view()), 1);
    EXPECT_EQ(picked->info.size(), 1u);
    EXPECT_TRUE(picked->info[UIImagePickerControllerOriginalImage]);
}

TEST_F(PickerTest, cancelClosesThePickerByDefault) {
    auto picker = std::make_shared<UIImagePickerController>();
    auto picked = std::make_shared<PickedImages>();
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(picked));
    root->presentViewController(picker, false);
    // PickedImages has no method for cancelling, so the picker must close by itself; the empty
    // info shows that no choice was reported.
    tapView(picker->navigationBar()->rightView());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(picked->info.empty());
}

TEST_F(PickerTest, cameraOnlyWhereATestGivesOne) {
    auto picker = std::make_shared<UIImagePickerController>();
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera));
    platform::GraphicsLog::clear();
    // With no camera set, the request is refused: the source stays the photo library and a message
    // is logged.
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    EXPECT_EQ(picker->sourceType(), UIImagePickerControllerSourceType::PhotoLibrary);
    EXPECT_FALSE(platform::GraphicsLog::lastMessage().empty());

    // The camera is a function that returns a picture. Its 80 x 60 differs from the folder's 60 x
    // 40, so the size proves where the result came from.
    UIImagePickerController::setCameraForTesting(
        [] { return halves(80, 60, UIColor::blueColor(), UIColor::redColor()); });
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    auto picked = std::make_shared<PickedImages>();
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(picked));
    root->presentViewController(picker, false);
    // The shutter is found as the last subview, so this breaks if the camera screen adds another
    // view after it.
    auto shutter = picker->topViewController()->view()->subviews().back();
    tapView(shutter);
    ASSERT_TRUE(picked->info[UIImagePickerControllerOriginalImage]);
    EXPECT_EQ(picked->info[UIImagePickerControllerOriginalImage]->size(), (CGSize{80, 60}));
}

TEST_F(PickerTest, albumPickerStopsAtItsMaximumAndKeepsTheTapOrder) {
    auto album = std::make_shared<AlbumPickerController>();
    album->setMaximumNumberOfSelection(2);
    auto picked = std::make_shared<PickedImages>();
    album->setDelegate(picked);
    auto nav = std::make_shared<UINavigationController>(album);
    root->presentViewController(nav, false);
    auto grid = album->grid();
    ASSERT_TRUE(grid);
    // Cells 3 and 1 are chosen against the order of names, so that sorting by index would be
    // noticed.
    tapCell(*grid, 3);
    tapCell(*grid, 1);
    platform::GraphicsLog::clear();
    // A third choice exceeds the maximum of 2: it is logged and the selection stays {3, 1}.
    tapCell(*grid, 2);
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("at most 2"), std::string::npos);
    EXPECT_EQ(album->selectedIndexes(), (std::vector<size_t>{3, 1}));
    // Dropping 3 leaves {1} and 2 joins at the end, so the assets come as p0.png, then p1.png.
    tapCell(*grid, 3); // unchoosing makes room again
    tapCell(*grid, 2);
    tapView(nav->navigationBar()->rightView());
    ASSERT_EQ(picked->assets.size(), 2u);
    EXPECT_EQ(std::filesystem::path(picked->assets[0].path).filename(), "p0.png");
    EXPECT_EQ(std::filesystem::path(picked->assets[1].path).filename(), "p1.png");
    auto full = picked->assets[1].fullResolutionImage();
    ASSERT_TRUE(full);
    expectColor(full->pixelAt(5, 5), kGreen);
}

TEST_F(PickerTest, photoBrowserOpensAtPhotoThreeOfFivePagesAndClosesOntoItsSource) {
    std::vector<std::shared_ptr<UIImageView>> thumbs;
    std::vector<PhotoBrowserPhoto> photos;
    // Photo i is tied to thumb i; closing must later land on the thumb of the page then shown.
    for (int i = 0; i < 5; ++i) {
        auto thumb = std::make_shared<UIImageView>(CGRectMake(10 + i * 60, 100, 50, 50));
        window->addSubview(thumb);
        thumbs.push_back(thumb);
        photos.push_back({"http://pictures.test/" + std::to_string(i) + ".jpg", thumb});
    }
    std::vector<std::string> asked;
    // The loader calls done before it returns, so no waiting for pictures is needed, and asked
    // keeps the order of the requests.
    auto browser = std::make_shared<PhotoBrowser>(photos, 2, [&](const std::string& url, auto done) {
        asked.push_back(url);
        done(halves(100, 100, UIColor::redColor(), UIColor::blueColor()));
    });
    std::vector<size_t> saved;
    browser->onSave = [&](size_t index, std::shared_ptr<UIImage> image) {
        if (image)
            saved.push_back(index);
    };
    browser->show();
    EXPECT_TRUE(UIApplication::sharedApplication().isStatusBarHidden());
    EXPECT_EQ(browser->currentIndex(), 2u);
    // Opening at 2 loads that page and its neighbours 1 and 3, in index order; 0 and 4 are not
    // asked for yet.
    EXPECT_EQ(asked, (std::vector<std::string>{"http://pictures.test/1.jpg", "http://pictures.test/2.jpg",
                                               "http://pictures.test/3.jpg"}));
    advance(PhotoBrowser::kZoomDuration + 0.05);
    expectColor(at(20, 300), kRed); // the picture fills the screen's width

    frame();
    // A drag of 260 points to the left turns one page, from 2 to 3, and so page 4 becomes a
    // neighbour and is requested.
    touch.pan({300, 300}, {40, 300}, 0.2);
    touch.wait(1);
    EXPECT_EQ(browser->currentIndex(), 3u);
    EXPECT_EQ(asked.back(), "http://pictures.test/4.jpg");
    tapView(browser->saveButton());
    EXPECT_EQ(saved, (std::vector<size_t>{3}));
    EXPECT_TRUE(browser->isShowing());

    bool closed = false;
    browser->onClose = [&] { closed = true; };
    frame();
    // The tap ends isShowing() at once, while onClose, the removal from the window and the status
    // bar are checked after the zoom has had its time.
    touch.tap({200, 300});
    EXPECT_FALSE(browser->isShowing());
    auto page = browser->pageAtIndex(3);
    // The page already has its final frame here, over thumb 3 and not over thumb 2, where the
    // browser was opened.
    EXPECT_EQ(page->convertRectToView(page->bounds(), nullptr), thumbs[3]->frame());
    touch.wait(PhotoBrowser::kZoomDuration + 0.1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(browser->superview(), nullptr);
    EXPECT_FALSE(UIApplication::sharedApplication().isStatusBarHidden());
}

} // namespace
