/*
 * Declares a screen that is its own table's data source and delegate. The row callbacks all work
 * from m_announceArray, which is filled after the reply arrives, so the table has no rows until
 * then.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

class AnnounceInfo;
class VLErrorView;

// The service's announcements, fetched each time the screen opens and shown
// as titles in the order the service sends them; a row opens its detail.
class AnnounceViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "announceCellIdentify";
    static constexpr const char* kEmptyTitle = "暂时没有公告";
    static constexpr double kRowHeight = 42;

    void viewDidLoad() override;
    void setupGUI();
    // Call after setupGUI, whose views it uses.
    void setupData();

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    // UIKit's grouped tables take 0 as a request for the default height, so a value just above it
    // closes the gap.
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    const std::vector<std::shared_ptr<AnnounceInfo>>& announceArray() const { return m_announceArray; }

private:
    // Parses the reply into the array, then either reloads the table or uncovers the error view.
    void showList(const nlohmann::json& list);

    std::shared_ptr<UITableView> m_tableView;
    // Index equals table row, as there is one section's worth of records.
    std::vector<std::shared_ptr<AnnounceInfo>> m_announceArray;
    std::shared_ptr<VLErrorView> m_errorView;
};
