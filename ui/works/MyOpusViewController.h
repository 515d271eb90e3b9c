#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IMyOpusViewController.h"
#include "base/model/MyOpusInfo.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <vector>

class VLErrorView;

// The works segment of the music tab: the user's saved takes, newest first,
// one row per take with its name and the day it was saved, and a message
// when there are none. Main thread.
class MyOpusViewController : public BaseViewController,
                             public IMyOpusViewController,
                             public UITableViewDataSource,
                             public UITableViewDelegate {
public:
    static constexpr const char* kEmptyTitle = "你还没有录制作品呢";

    void viewDidLoad() override;

    void reloadMySongTableData() override;
    void stopMedia() override {}
    void setScrollToTop(bool scrollToTop) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    const std::vector<std::shared_ptr<MyOpusInfo>>& opusArray() const { return m_opusArray; }

private:
    static constexpr double kRowHeight = 60;

    void initTableView();

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<VLErrorView> m_errorView;
    std::vector<std::shared_ptr<MyOpusInfo>> m_opusArray;
};
