#include "FamilyTabFixture.h"

#include "base/model/VLFamilyInfo.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Controls/VLLabelEdgeInsets.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/family/VLFamilySearchResultViewController.h"
#include "ui/family/VLFamilySearchTableViewCell.h"
#include "ui/family/VLFamilySearchViewController.h"

namespace {

class FamilySearchTest : public FamilyTabFixture {
protected:
    // Returns with the opening request already answered, so a test starts with replies() at 1 and
    // one recorded request; the counts further down include that one.
    std::shared_ptr<VLFamilySearchViewController> openSearch() {
        auto screen = open(std::make_shared<VLFamilySearchViewController>());
        EXPECT_TRUE(until([&] { return screen->replies() == 1; }));
        settle();
        return screen;
    }
    // Types text and presses the search key, then waits for the reply.
    void search(VLFamilySearchViewController& screen, const std::string& text) {
        // The count is taken before the key press and compared afterwards. Failed requests raise
        // replies() too, so this also returns after a scripted 500. The text is added to what the
        // field already holds, and an empty text sends the field as it stands.
        const int before = screen.replies();
        touch.type(text);
        touch.pressKey(platform::Key::Return);
        ASSERT_TRUE(until([&] { return screen.replies() > before; }));
        settle();
    }
    std::string headerText(VLFamilySearchViewController& screen) {
        auto header = screen.viewForHeaderInSection(*screen.tableView(), 0);
        // Joins the labels in subview order with "|", so a header of two labels is checked as one
        // string, such as "没有找到该家族!|为您推荐".
        std::string text;
        for (const auto& view : header->subviews())
            if (auto label = std::dynamic_pointer_cast<UILabel>(view))
                text += (text.empty() ? "" : "|") + label->text();
        return text;
    }
    double headerHeight(VLFamilySearchViewController& screen) {
        return screen.heightForHeaderInSection(*screen.tableView(), 0);
    }
    long rows(VLFamilySearchViewController& screen) { return screen.tableView()->numberOfRowsInSection(0); }
    // Hits go in list and recommendations in reclist; the screen shows the second when the first
    // is empty.
    static nlohmann::json reply(const nlohmann::json& list, const nlohmann::json& reclist) {
        return {{"status", 0}, {"list", list}, {"reclist", reclist}};
    }
};

TEST_F(FamilySearchTest, opensWithTheKeyboardAndTheRecommendationsHeader) {
    // Scripted before the push, because the screen sends its first request on opening.
    // openSearch() is not used here, as it would wait past the state before any reply.
    scriptJson("/SearchFm", reply(nlohmann::json::array(), nlohmann::json::array()));
    auto screen = std::make_shared<VLFamilySearchViewController>();
    nav->pushViewController(screen, false);
    EXPECT_EQ(headerText(*screen), "为您推荐") << "before any reply";
    EXPECT_EQ(headerHeight(*screen), 25);
    EXPECT_TRUE(screen->searchBar()->isFirstResponder());
    ASSERT_TRUE(until([&] { return screen->replies() == 1; }));
    EXPECT_TRUE(lastQuery("/SearchFm").starts_with("value=&")) << lastQuery("/SearchFm");
    EXPECT_EQ(rows(*screen), 0) << "an empty reclist leaves the table empty";
    EXPECT_EQ(headerText(*screen), "为您推荐");
    EXPECT_TRUE(screen->searchBar()->showsCancelButton());
}

TEST_F(FamilySearchTest, theSearchKeySendsTheTextAsTyped) {
    auto screen = openSearch();
    touch.pressKey(platform::Key::Return);
    // No reply is expected, so there is nothing for until() to wait on; a short settle gives a
    // wrongly sent request time to show up in the log.
    settle(0.3);
    EXPECT_EQ(requestsTo("/SearchFm").size(), 1u) << "an empty field sends nothing";
    search(*screen, "  ");
    EXPECT_EQ(requestsTo("/SearchFm").size(), 2u);
    EXPECT_TRUE(lastQuery("/SearchFm").starts_with("value=%20%20&"))
        << "blanks go as they are: " << lastQuery("/SearchFm");
}

TEST_F(FamilySearchTest, theFieldTakesFiftyCharactersWithDeletingAndPastingAllowed) {
    auto screen = openSearch();
    auto field = screen->searchBar()->searchField();
    touch.type(std::string(45, 'a'));
    // Goes in as one piece: the field holds 45 characters, below fifty, so all ten are taken and
    // it ends at 55.
    touch.commit("一二三四五六七八九十");
    EXPECT_EQ(field->text(), std::string(45, 'a') + "一二三四五六七八九十")
        << "a paste below the limit goes in whole";
    touch.type("b");
    // size() counts bytes: 45 letters of one byte and ten Chinese characters of three bytes in
    // UTF-8 make 75.
    EXPECT_EQ(field->text().size(), 45u + 30u) << "past the limit typing is refused";
    // Leaves 54 characters, still over fifty, so deleting must not be held to the limit that
    // refuses typing.
    touch.pressKey(platform::Key::Backspace);
    EXPECT_EQ(field->text(), std::string(45, 'a') + "一二三四五六七八九") << "deleting still works";
    search(*screen, "");
    EXPECT_EQ(requestsTo("/SearchFm").size(), 2u) << "the search key still works";
}

TEST_F(FamilySearchTest, aHitThenAMissShowsTheNothingFoundHeaderOverTheNewRecommendations) {
    auto screen = openSearch();
    EXPECT_EQ(rows(*screen), 3) << "the stand-in recommends three";
    search(*screen, "星");
    EXPECT_EQ(headerText(*screen), "搜索结果");
    EXPECT_EQ(headerHeight(*screen), 25);
    ASSERT_EQ(rows(*screen), 1);
    auto hit = std::dynamic_pointer_cast<VLFamilySearchTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->familyNameLabel()->text(), "星河(1)");
    EXPECT_TRUE(!hit->introLabel() || hit->introLabel()->isHidden()) << "results show no introduction";
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), NSIndexPath{0, 0}), 120);

    // Holds for the next search only: no hits and one recommendation with an empty introduction,
    // which the row replaces with "暂无简介".
    scriptJson("/SearchFm", reply(nlohmann::json::array(), {{{"fid", 3}, {"fname", "山海"}, {"intro", ""}}}));
    // Removes the "星" of the first search; otherwise the next text would be "星无".
    touch.pressKey(platform::Key::Backspace);
    search(*screen, "无");
    EXPECT_EQ(headerText(*screen), "没有找到该家族!|为您推荐");
    EXPECT_EQ(headerHeight(*screen), 55);
    ASSERT_EQ(rows(*screen), 1);
    EXPECT_EQ(screen->recListArray()[0]->fname, "山海");
    auto rec = std::dynamic_pointer_cast<VLFamilySearchTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_TRUE(rec && rec->introLabel());
    EXPECT_FALSE(rec->introLabel()->isHidden()) << "a reused result row takes the introduction block";
    EXPECT_EQ(rec->introLabel()->text(), "暂无简介");
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), NSIndexPath{0, 0}),
              VLFamilySearchTableViewCell::heightWithIntro("暂无简介", true));
    EXPECT_GT(VLFamilySearchTableViewCell::heightWithIntro("暂无简介", true), 165);
    // The height must be worked out from the placeholder and not from the empty text, or the row
    // would be too low for what it shows.
    EXPECT_EQ(VLFamilySearchTableViewCell::heightWithIntro("", true),
              VLFamilySearchTableViewCell::heightWithIntro("暂无简介", true));
}

// The record holds the introduction decoded: a "%41" the leader wrote stays
// three characters in the row and in the row's height.
TEST_F(FamilySearchTest, theRowIsAsHighAsTheIntroductionItShows) {
    std::string written;
    for (int i = 0; i < 40; ++i)
        written += "%41";
    // "%25" decodes to "%", so "%2541" becomes "%41" after one decoding. A second decoding would
    // turn it into "A", leaving 40 characters where 120 are expected, and a height measured on
    // that text would not fit the row.
    std::string escaped;
    for (int i = 0; i < 40; ++i)
        escaped += "%2541";
    scriptJson("/SearchFm",
               reply(nlohmann::json::array(), {{{"fid", 3}, {"fname", "山海"}, {"intro", escaped}}}));
    auto screen = openSearch();
    ASSERT_EQ(rows(*screen), 1);
    auto rec = std::dynamic_pointer_cast<VLFamilySearchTableViewCell>(
        screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    ASSERT_TRUE(rec && rec->introLabel());
    EXPECT_EQ(rec->introLabel()->text(), written);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*screen->tableView(), NSIndexPath{0, 0}),
              VLFamilySearchTableViewCell::heightWithIntro(written, true));
}

TEST_F(FamilySearchTest, aFailedSearchKeepsTheRowsAndBadListsCountAsEmpty) {
    auto screen = openSearch();
    // The failure counts as a reply but replaces nothing, so the three recommendations from
    // opening and their header stay.
    scriptApi("/SearchFm", 500, "down");
    search(*screen, "星");
    EXPECT_EQ(rows(*screen), 3);
    EXPECT_EQ(headerText(*screen), "为您推荐");
    // Here list has the wrong type and reclist is absent. Both count as empty, so unlike the
    // failure this reply clears the rows and brings up the taller nothing-found header.
    scriptJson("/SearchFm", {{"status", 0}, {"list", "x"}});
    // The "星" from the failed search is still in the field, so the key alone sends a request. It
    // brings the third reply, after the opening one and the failed one.
    touch.pressKey(platform::Key::Return);
    ASSERT_TRUE(until([&] { return screen->replies() == 3; }));
    EXPECT_EQ(rows(*screen), 0);
    EXPECT_EQ(headerHeight(*screen), 55);
}

TEST_F(FamilySearchTest, scrollingHidesTheKeyboardARowOpensAHomeAndCancelLeaves) {
    auto screen = openSearch();
    ASSERT_TRUE(screen->searchBar()->isFirstResponder());
    frame();
    // A drag of 100 points upwards over the table scrolls it, and that alone must take the focus
    // from the field.
    touch.pan(CGPointMake(200, 400), CGPointMake(200, 300));
    settle(0.5);
    EXPECT_FALSE(screen->searchBar()->isFirstResponder());
    // The drag may have moved the first row out of sight. Scrolling back and laying out makes sure
    // its cell exists before it is tapped.
    screen->tableView()->setContentOffset(CGPointZero);
    screen->tableView()->layoutIfNeeded();
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    EXPECT_EQ(openedFamily(), screen->recListArray()[0]->fid);
    // Goes back from the opened home to the search screen, since the cancel check needs it on top.
    // The tap on the bar then gives the field its focus again.
    nav->popToViewController(screen, false);
    settle();
    tap(*screen->searchBar());
    ASSERT_TRUE(screen->searchBar()->cancelButton());
    EXPECT_EQ(screen->searchBar()->cancelButton()->titleForState(UIControlStateNormal), "取消");
    settle(0.5);
    tap(*screen->searchBar()->cancelButton());
    settle(0.5);
    EXPECT_EQ(top(), root) << "cancel leaves the screen";
}

class FamilySearchResultTest : public FamilyTabFixture {
protected:
    // The text goes in through the constructor, so the search runs without typing. hasAnswered()
    // turns true after a failure as well, which the failing case below depends on.
    std::shared_ptr<VLFamilySearchResultViewController> openResult(const std::string& text) {
        auto screen = open(std::make_shared<VLFamilySearchResultViewController>(text));
        EXPECT_TRUE(until([&] { return screen->hasAnswered(); }));
        settle();
        return screen;
    }
};

TEST_F(FamilySearchResultTest, oneMatchIsOneRowThatOpensItsHome) {
    auto screen = openResult("星");
    EXPECT_EQ(screen->navItem()->title(), "星");
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(screen->tipbackground()->isHidden());
    // Row rectangles and cells are read next, so the table has to be laid out first.
    screen->tableView()->layoutIfNeeded();
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(NSIndexPath{0, 0}).size.height, 120);
    tap(*screen->tableView()->cellForRowAtIndexPath(NSIndexPath{0, 0}));
    EXPECT_EQ(openedFamily(), 1);
}

TEST_F(FamilySearchResultTest, nothingFoundOrAFailureSaysSo) {
    const struct {
        bool fail;
        const char* tip;
    } cases[] = {{false, VLFamilySearchResultViewController::kNothingFound},
                 {true, VLFamilySearchResultViewController::kSearchFailed}};
    for (const auto& c : cases) {
        if (c.fail)
            scriptApi("/SearchFm", 500, "down");
        auto screen = openResult("无此家族");
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_FALSE(screen->tipbackground()->isHidden());
        EXPECT_EQ(screen->tipbackground()->titleLabel()->text(), c.tip);
        // Takes the finished screen off the stack so that the next case opens its own straight
        // over the root.
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

} // namespace
