#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/square/VLMoreRankList.h"

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLWebImageView;

// The whole of one ranking, by its kind: a user's week's or month's fans
// (0, 1), a wealth (2-5), popularity (6-9) or works (10-13) board of one
// period, or a family's seven-day wealth or popularity contributions (14,
// 15). A logged-in viewer of a users' ranking sees a header with the own
// picture, level and place. The list is fetched at load and again by a tap
// on the failed view; a row opens the user's home page or plays the works
// from that row. A kind outside 0-15 sends nothing and keeps loading.
class VLMoreRankViewController : public VLBaseTableViewController, public VLImageLabelDelegate {
public:
    static constexpr double kHeaderHeight = 85;
    static constexpr const char* kEmptyTitle = "暂无排行信息";
    static constexpr const char* kWorkReuseIdentifier = "sWorkCellReuseIdentify";

    explicit VLMoreRankViewController(int32_t rankType);
    VLMoreRankViewController(int32_t rankType, int64_t familyId);
    VLMoreRankViewController(int32_t rankType, std::string curUserId);

    // The lists counted in coins: fans, wealth boards and a family's wealth.
    static bool isWealthRankList(int32_t rankType);
    static bool isWorkRankType(int32_t rankType);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void fetchListData();
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // The level label has placed its parts: its picture goes over the title's end.
    void layoutSubviewsDidFinished() override;

    int32_t rankType() const { return m_rankType; }
    int64_t familyId() const { return m_familyId; }
    const std::string& curUserId() const { return m_curUserId; }
    const VLMoreRankList& rankArray() const { return m_rankArray; }

    // The header's views; none unless it was built.
    const std::shared_ptr<UIView>& headView() const { return m_headView; }
    const std::shared_ptr<VLImageLabel>& levelView() const { return m_levelView; }
    const std::shared_ptr<UILabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<UIImageView>& coinImageView() const { return m_coinImageView; }
    const std::shared_ptr<UILabel>& rankLabel() const { return m_rankLabel; }

private:
    bool hasHeader() const;
    void initHeaderView();
    void addHeaderTexts(double width);
    void placeHeaderCoin();
    void showList(VLMoreRankList list);
    void showMyPlace();
    void playWorks(size_t index);
    void openUser(size_t index);

    int32_t m_rankType = 0;
    std::string m_curUserId;
    int64_t m_familyId = 0;
    VLMoreRankList m_rankArray;
    std::shared_ptr<UIView> m_headView;
    std::shared_ptr<VLImageLabel> m_levelView;
    std::shared_ptr<UILabel> m_coinLabel;
    std::shared_ptr<UIImageView> m_coinImageView;
    std::shared_ptr<UILabel> m_rankLabel;
};
