#pragma once

#include "app/Base/BaseViewController.h"
#include "base/model/ListInfo.h"
#include "platform/ui/UITableView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The singers of one singer group under their index letters, with the
// letters as a side index; a singer opens the singer's songs. A group is
// asked of the service only while it has no cached singers. Main thread.
class VLSingerLibraryViewController : public BaseViewController,
                                      public UITableViewDataSource,
                                      public UITableViewDelegate {
public:
    using SingerList = std::vector<std::shared_ptr<ListInfo>>;
    static constexpr double kRowHeight = 50;

    void viewDidLoad() override;

    int64_t rid() const { return m_rid; }
    void setRid(int64_t rid) { m_rid = rid; }

    // Files the singers under their index letters, keys in byte order.
    void updateSingerDic(const SingerList& singers);

    long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(m_keyArray.size()); }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    std::string titleForHeaderInSection(UITableView& table, long section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) override { return m_keyArray; }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::map<std::string, SingerList>& singerDic() const { return m_singerDic; }
    const std::vector<std::string>& keyArray() const { return m_keyArray; }

private:
    void initTableView();
    void loadSingers();
    const SingerList* singersOf(long section) const;

    std::shared_ptr<UITableView> m_tableView;
    int64_t m_rid = 0;
    std::map<std::string, SingerList> m_singerDic;
    std::vector<std::string> m_keyArray;
};
