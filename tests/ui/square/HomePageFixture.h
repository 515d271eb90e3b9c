#pragma once

#include "SquareScreenFixture.h"

#include "base/model/UserInfo.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/square/HomePageDataManager.h"
#include "ui/square/PersonHomePageViewController.h"

#include <string>

// A home page opened as a person opens it, over stand-in users seeded for
// paging: Mia with 45 fans, 20 follows and 10 works, Nat with 9 works and
// Oli with nothing.
class HomePageFixture : public SquareScreenFixture {
protected:
    static constexpr const char* kMia = "30001";
    static constexpr const char* kNat = "30002";
    static constexpr const char* kOli = "30003";
    using Page = PersonHomePageViewController;

    void SetUp() override {
        SquareScreenFixture::SetUp();
        seed();
    }

    // A user whose picture cannot be had: the pages keep their default
    // pictures and background.
    void addProfile(const std::string& uid, const std::string& nick) {
        store().execute(
            "INSERT OR IGNORE INTO profiles (uid, nickname, gender, birthday, address, signature, "
            "constellation, region, headpic, coins, level, password, phone, restricted) "
            "VALUES (?, ?, 1, 788961600, '', '', 10, 11, '/pic/missing', 0, 3, 'pw', '', 0)",
            {uid, nick});
    }
    // Texts are stored as written, as the service keeps every text.
    void addWorks(const std::string& uid, int count, int firstId) {
        for (int i = 0; i < count; ++i)
            store().execute(
                "INSERT INTO community_works (id, uid, title, intro, url, pic, created, deleted, region, "
                "type, family, lat, lon) VALUES (?, ?, ?, ?, '', '', ?, 0, 11, 5, 0, 0, 0)",
                {std::to_string(firstId + i), uid, "Song " + std::to_string(i),
                 i % 2 ? "" : "intro " + std::to_string(i), std::to_string(1418300000 - i)});
    }
    void seed() {
        addProfile(kMia, "Mia");
        addProfile(kNat, "Nat");
        addProfile(kOli, "Oli");
        for (int i = 0; i < 45; ++i) {
            const std::string fan = std::to_string(31000 + i);
            addProfile(fan, "fan" + std::to_string(i));
            store().execute("INSERT INTO follows VALUES (?, ?, ?)",
                            {fan, kMia, std::to_string(1418000000 + i)});
        }
        for (int i = 0; i < 20; ++i) {
            const std::string idol = std::to_string(32000 + i);
            addProfile(idol, "idol" + std::to_string(i));
            store().execute("INSERT INTO follows VALUES (?, ?, ?)",
                            {kMia, idol, std::to_string(1418000000 + i)});
        }
        addWorks(kMia, 10, 60000);
        addWorks(kNat, 9, 61000);
    }

    // Makes, sets up and pushes a page (segment -1 keeps the default) and
    // waits for the list it shows and the owner record of a known user.
    std::shared_ptr<Page> open(const std::string& uid, const std::string& nick, long segment = -1,
                               bool waitForOwner = true) {
        auto page = std::make_shared<Page>();
        page->loadDataWithUID(uid, nick);
        if (segment >= 0)
            page->setSegmentedControlClickIndex(segment);
        push(page);
        waitForList(page);
        if (waitForOwner && !uid.empty() && uid != kOli)
            until([&] { return page->hpDataMgr()->getUserInfo()->uid == std::stoll(uid); });
        settle();
        return page;
    }
    // Until the shown list (if any) is no longer loading.
    bool waitForList(const std::shared_ptr<Page>& page) {
        const long shown = page->segmentedControl()->selectedSegmentIndex();
        if (shown > Page::kWorks)
            return true;
        bool done = until([&] { return page->loadingStatus(shown) != Page::kLoading; });
        settle();
        return done;
    }

    void selectSegment(const std::shared_ptr<Page>& page, long segment) {
        tap(*page->segmentedControl()->labelArr()[static_cast<size_t>(segment)]);
        waitForList(page);
    }
    size_t count(const std::string& path) { return requestsTo(path).size(); }
    long rows(const std::shared_ptr<Page>& page) {
        return page->numberOfRowsInSection(*page->tableView(), 1);
    }
    // The title of the error view of the empty row, "" when the row shows none.
    std::string emptyTitle(const std::shared_ptr<Page>& page) {
        auto cell = page->cellForRowAtIndexPath(*page->tableView(), NSIndexPath{1, 0});
        for (const auto& view : cell->contentView()->subviews())
            if (auto error = std::dynamic_pointer_cast<VLErrorView>(view))
                return error->isHidden() ? "" : error->titleLabel()->text();
        return "";
    }
    bool footerPlaced(const std::shared_ptr<Page>& page) {
        return page->footerView() && page->footerView()->superview().get() == page->tableView().get();
    }
    // Scrolls to the end of the list and pulls it up past the footer's threshold.
    void pullUp(const std::shared_ptr<Page>& page) {
        auto table = page->tableView();
        frame();
        const double end = table->contentSize().height - table->bounds().size.height;
        table->setContentOffset(CGPointMake(0, std::max(0.0, end)), false);
        settle();
        const CGRect bounds = table->frame();
        touch.pan(CGPointMake(bounds.size.width / 2, bounds.size.height - 40),
                  CGPointMake(bounds.size.width / 2, bounds.size.height - 400), 0.3, 20);
        settle();
    }
};
