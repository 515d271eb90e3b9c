#pragma once

#include "app/neighbours/IGiftTableViewController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

// One user's gift lists, as a home page embeds them: the gifts received
// ("礼物清单 %ld个"), the givers of the last week ("周粉丝榜") and of the
// last month ("月粉丝榜"). The three lists load once, when the view is first
// made.
class GiftTableViewController : public UIViewController,
                                public IGiftTableViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate {
public:
    static constexpr long kGiftSection = 0;
    static constexpr long kWeekSection = 1;
    static constexpr long kMonthSection = 2;
    static constexpr long kRankPageSize = 10;

    void setCurUserID(const std::string& uid) override { m_curUserID = uid; }
    const std::string& curUserID() const { return m_curUserID; }

    void viewDidLoad() override;

    long numberOfSectionsInTableView(UITableView&) override { return 3; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::string titleForHeaderInSection(UITableView& table, long section) override;

    // What a row says: a gift's name with its count, or a giver's place and name.
    std::string rowText(long section, long row) const;
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

private:
    void fetchReceivedGifts();
    void fetchRanking(long section, const std::string& url);

    std::string m_curUserID;
    std::shared_ptr<UITableView> m_tableView;
    std::vector<nlohmann::json> m_gifts;
    std::vector<nlohmann::json> m_weekFans;
    std::vector<nlohmann::json> m_monthFans;
};
