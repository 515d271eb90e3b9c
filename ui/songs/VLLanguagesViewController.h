/*
 * Declares a table screen that is its own data source and delegate, with one row for each title
 * and fixed heights throughout.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <string>
#include <vector>

// The seven languages of the song library; a row opens that language's
// songs. Main thread.
class VLLanguagesViewController : public BaseViewController,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate {
public:
    static constexpr double kRowHeight = 50;

    VLLanguagesViewController();

    void viewDidLoad() override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    // Header and footer heights are positive but too small to see, so no visible gap stands around
    // the rows.
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

private:
    // Null until viewDidLoad builds it, and so is what tableView() returns before then.
    std::shared_ptr<UITableView> m_tableView;
    // The order here is the row order; row 0 is the first title.
    std::vector<std::string> m_titleArray;
};
