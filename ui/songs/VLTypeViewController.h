#pragma once

#include "app/Base/BaseViewController.h"
#include "base/model/ListInfo.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <vector>

// The song categories the song server offers: the cached list at once, the
// server's when it answers with any; a row opens that category's songs.
// Main thread.
class VLTypeViewController : public BaseViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
public:
    void viewDidLoad() override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::shared_ptr<ListInfo>>& categoryArray() const { return m_categoryArray; }

private:
    void loadCategoryData();

    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<ListInfo>> m_categoryArray;
};
