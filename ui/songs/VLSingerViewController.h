#pragma once

#include "app/Base/BaseViewController.h"
#include "base/model/ListInfo.h"
#include "platform/ui/UITableView.h"

#include <memory>
#include <vector>

class UIScrollView;

// The singers of the song library: a strip of hot singers and the singer
// groups the service defines (its first entry never listed, the others in
// rows of three, three and the rest). A hot singer opens the singer's songs,
// a group the singer index. Cached lists show at once, the service's
// replace them when they hold anything. Main thread.
class VLSingerViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
public:
    static constexpr long kHotSingerTag = 1362;
    static constexpr long kHotSingersPerRow = 12;
    static constexpr double kRowHeight = 50;
    static constexpr double kHotHeaderHeight = 120;
    static constexpr double kHotStripTop = 30;
    static constexpr double kHotStripHeight = 90;

    void viewDidLoad() override;

    long numberOfSectionsInTableView(UITableView&) override { return 3; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView&, long) override { return 20; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    // The group a row stands for: rows of section 0 start at entry 1.
    static long entryIndex(NSIndexPath path);
    // A tap on the hot singer with this tag; a tag outside the list does nothing.
    void hotSingerClick(long tag);

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::shared_ptr<ListInfo>>& singerListArray() const { return m_singerListArray; }
    const std::vector<std::shared_ptr<ListInfo>>& hotSingerArray() const { return m_hotSingerArray; }

private:
    void initTableView();
    void loadLists();
    std::shared_ptr<UIView> makeHotSingerView();

    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<ListInfo>> m_singerListArray;
    std::vector<std::shared_ptr<ListInfo>> m_hotSingerArray;
};
