/*
 * Checks the emoji panel: how it splits a face table into pages, which face or key a touch picks,
 * and how the page dots and the scroll view keep in step. panel() prepares the screen, the face
 * table, a new window and the view, in that order, and the owner records what the view reports.
 * Touches are given as window points, so the tests add up the offsets of panel and page. The face
 * table is shared by the whole process and is reloaded after each test.
 */
#include "platform/ui/UiTest.h"

#include "ui/Common/Views/JxFaceView.h"
#include "ui/Common/Views/JxFacialView.h"

#include "base/category/UIImage+Extended.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <fstream>

namespace {

class FaceViewOwner : public JxFaceViewDelegate {
public:
    void selectedFace(const std::string& code) override { faces.push_back(code); }
    void deleteFace() override { ++deletes; }
    void sendMessage() override { ++sends; }
    std::vector<std::string> faces;
    int deletes = 0;
    int sends = 0;
};

// count faces "[fN]" named "face_N", listed out of their display order.
std::map<std::string, std::string> faceTable(int count) {
    // The map sorts by key text, whatever the order of insertion: "[f10]" comes before "[f1]"
    // because '0' sorts before ']'. The view therefore has to order the faces by their numbers
    // itself.
    std::map<std::string, std::string> table;
    for (int i = count; i >= 1; --i)
        table["[f" + std::to_string(i) + "]"] = "face_" + std::to_string(i);
    return table;
}

class JxFaceViewTest : public UiTest {
protected:
    // setFaceTable() changes static state, which would otherwise carry over into the next test.
    void TearDown() override {
        EmojiLabel::reloadFaceTable();
        UiTest::TearDown();
    }

    // The panel on a screen of the given width, 300 points down the window.
    std::shared_ptr<JxFaceView> panel(double screenWidth, int faces) {
        // The profile and the table must be set before the view is built, because its constructor
        // takes its width from the screen and its pages from the table.
        UIScreen::mainScreen().setProfile({{screenWidth, 667}, 2});
        EmojiLabel::setFaceTable(faceTable(faces));
        window = std::make_shared<UIWindow>();
        window->makeKeyAndVisible();
        // The odd frame shows that the constructor ignores what it is given: the view comes out as
        // wide as the screen and 216 high.
        auto view = std::make_shared<JxFaceView>(CGRectMake(5, 5, 5, 5));
        EXPECT_EQ(view->frame(), CGRectMake(0, 0, screenWidth, 216));
        view->setFrame(CGRectMake(0, 300, screenWidth, 216));
        view->setDelegate(owner);
        window->addSubview(view);
        return view;
    }

    // A touch at a point of page 0, in the page's own coordinates.
    void touchPage(CGPoint point) { touch.tap(CGPointMake(10 + point.x, 300 + 15 + point.y)); }

    std::shared_ptr<FaceViewOwner> owner = std::make_shared<FaceViewOwner>();
    platform::TouchDriver touch{host};
};

TEST_F(JxFaceViewTest, aPageHoldsAsManyFacesAsTheScreenIsWide) {
    struct Case {
        double width;
        int64_t cols;
        size_t faces;
    };
    // Three rows less one slot for the delete key: 3 × 7 - 1 = 20 faces, then 23 and 26. With 60
    // faces that makes 60 / 20 + 1 = 4 pages, then 3 and 3.
    for (const Case c : {Case{320, 7, 20}, Case{375, 8, 23}, Case{414, 9, 26}}) {
        SCOPED_TRACE(c.width);
        auto view = panel(c.width, 60);
        EXPECT_EQ(view->cols(), c.cols);
        EXPECT_EQ(view->slotsPerPage(), 3 * c.cols);
        EXPECT_EQ(view->pageCount(), static_cast<int64_t>(60 / c.faces + 1));
        ASSERT_FALSE(view->pages().empty());
        EXPECT_EQ(view->pages()[0]->faceButtons().size(), c.faces);
        EXPECT_EQ(view->pages()[0]->frame(), CGRectMake(10, 15, c.width - 20, 130));
        EXPECT_EQ(view->pageControl()->numberOfPages(), view->pageCount());
        EXPECT_EQ(view->scrollView()->contentSize(),
                  CGSizeMake(c.width * static_cast<double>(view->pageCount()), 216));
    }
    auto exact = panel(320, 40);
    ASSERT_EQ(exact->pageCount(), 3);
    EXPECT_TRUE(exact->pages()[2]->faceButtons().empty()) << "an exact multiple ends with a delete-only page";
    EXPECT_EQ(exact->pages()[2]->deleteButton()->superview(), exact->pages()[2]);
    EXPECT_EQ(exact->facesall()[0], "[f1]") << "faces in the order of their picture numbers";
    EXPECT_EQ(exact->facesall()[39], "[f40]");
}

TEST_F(JxFaceViewTest, touchesPickTheFaceOfTheirSlot) {
    auto view = panel(320, 25); // slots of 42 × 43 whole points, 7 columns
    // Column 50 / 42 = 1 in row 0 is slot 1, "[f2]". The next touch gives 297 / 42 = 7, held to
    // column 6, "[f7]". The third gives 129 / 43 = 3, held to row 2, slot 14, "[f15]".
    touchPage(CGPointMake(50, 10));
    touchPage(CGPointMake(297, 10)); // past the last whole slot: still the last column
    touchPage(CGPointMake(10, 129)); // the bottom point: still the last row
    EXPECT_EQ(owner->faces, (std::vector<std::string>{"[f2]", "[f7]", "[f15]"}));
    EXPECT_EQ(owner->deletes, 0);

    touchPage(CGPointMake(295, 125)); // last row and column, beside the small key
    EXPECT_EQ(owner->deletes, 1);
    // The count goes from 1 to 2, not 3, so a touch on the key is not handled by the page
    // underneath as well.
    touch.tap(*view->pages()[0]->deleteButton());
    EXPECT_EQ(owner->deletes, 2) << "the key itself deletes once";
    EXPECT_EQ(view->pages()[0]->deleteButton()->imageForState(UIControlStateNormal),
              imageFromCacheWithName("faceDelete"))
        << "the key looks pressed only while touched";

    // Page 1 now lies where page 0 was, so the same window offsets reach it. Its slot 2 is index
    // 20 + 2 = 22, "[f23]"; slot 6 is index 26, beyond the 25 faces, and reports nothing.
    view->scrollView()->setContentOffset(CGPointMake(320, 0));
    EXPECT_EQ(view->pageControl()->currentPage(), 1) << "the dots follow the pages";
    owner->faces.clear();
    touch.tap(CGPointMake(10 + 2 * 42 + 20, 335)); // page 1, slot 2: face 23
    touch.tap(CGPointMake(10 + 6 * 42 + 20, 335)); // page 1, slot 6: past the 25 faces
    EXPECT_EQ(owner->faces, std::vector<std::string>{"[f23]"});

    touch.tap(*view->sendButton());
    EXPECT_EQ(owner->sends, 1);
}

TEST_F(JxFaceViewTest, thePageControlTurnsThePages) {
    auto view = panel(375, 60);
    const CGRect dots = view->pageControl()->frame();
    EXPECT_EQ(dots, CGRectMake((375 - 100) / 2.0, 150, 100, 20));
    // A tap near the right end of the control, at half its height, asks for the next page. The
    // second that follows gives the scrolling time to finish.
    touch.tap(CGPointMake(dots.origin.x + dots.size.width - 5, 300 + 160));
    advance(1);
    EXPECT_EQ(view->pageControl()->currentPage(), 1);
    EXPECT_EQ(view->scrollView()->contentOffset(), CGPointMake(375, 0));
}

TEST_F(JxFaceViewTest, withoutAFaceTableOnlyTheBottomBarIsLeft) {
    testing_support::TempHome bundle;
    setenv("LYRANO_BUNDLE", bundle.path().c_str(), 1);
    for (const char* text : {"", "this is no plist", "<plist><dict><key>[x]</key>"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the table is reloaded. The three texts are an empty file, one that is no plist and one
        // cut off in the middle.
        std::ofstream(bundle.path() + "/expressionImage.plist") << text;
        EmojiLabel::reloadFaceTable();
        auto view = std::make_shared<JxFaceView>();
        EXPECT_EQ(view->pageCount(), 0) << text;
        EXPECT_TRUE(view->pages().empty());
        EXPECT_EQ(view->pageControl()->numberOfPages(), 0);
        EXPECT_TRUE(view->sendButton());
        EXPECT_EQ(view->bottomView()->frame(), CGRectMake(0, 176, 375, 40));
    }
    // Must come before TearDown() reloads the table, or that would look in the temporary folder.
    // The loop uses only EXPECT checks, which do not return early, so this line is reached even
    // after a failed check.
    unsetenv("LYRANO_BUNDLE");
}

} // namespace
