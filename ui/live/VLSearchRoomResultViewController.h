#pragma once

#include "app/Base/VLBaseTableViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VLRoomInfo;

// The rooms whose names match a search text, twenty a page from page 0; a
// full page lets the user pull up for the next. A tap opens the room.
// Main thread.
class VLSearchRoomResultViewController : public VLBaseTableViewController {
public:
    static constexpr int64_t kPageSize = 20;
    static constexpr const char* kNoMatchFormat = "没有找到与'%@'有关的房间信息";

    explicit VLSearchRoomResultViewController(std::string searchText);

    void viewDidLoad() override;

    void fetchSearchResultWithSearchText(const std::string& text, bool isPullUp);
    void beginToPullUpRefresh() override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::vector<std::shared_ptr<VLRoomInfo>>& dataArray() const { return m_dataArray; }
    int64_t page() const { return m_page; }

private:
    void showPage(const std::vector<std::shared_ptr<VLRoomInfo>>& rooms, bool isPullUp);

    std::string m_searchText;
    std::vector<std::shared_ptr<VLRoomInfo>> m_dataArray;
    int64_t m_page = 0;
};
