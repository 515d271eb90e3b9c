#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "ui/live/VLRoomTableViewCell.h"

#include <cstdint>
#include <memory>
#include <vector>

class UIButton;
class VLRoomInfo;

// One of the user's two room lists: the recently visited rooms from the
// local table, or the favourite rooms from the service (only for a logged-in
// user; otherwise a row that offers to log in). A tap opens a room, a swipe
// removes it from its list. Main thread.
class VLCommonRoomViewController : public VLBaseTableViewController, public VLRoomTableViewCellDelegate {
public:
    static constexpr uint64_t kRecentRooms = 0;
    static constexpr uint64_t kFavouriteRooms = 1;
    static constexpr double kLoginRowHeight = 100;
    static constexpr const char* kNoRecentTitle = "最近浏览记录为空";
    static constexpr const char* kNoFavouriteTitle = "您还没有收藏任何房间哦～";

    explicit VLCommonRoomViewController(uint64_t roomType);
    ~VLCommonRoomViewController() override;

    void viewDidLoad() override;

    void fetchData();
    void fetchRecentVisitRoomListFromDB();
    void fetchFavRoomList();
    void updateNavbarTitle();
    void cancelCollectRoomInfo(const std::shared_ptr<VLRoomInfo>& room);
    void deleteRoomInfo(const std::shared_ptr<VLRoomInfo>& room);
    void focusBtnClick();
    void errorViewClicked(UIGestureRecognizer& recognizer) override;

    void optBtnClick(VLRoomTableViewCell& cell, const std::shared_ptr<VLRoomInfo>& room,
                     unsigned long optType) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, NSIndexPath path) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView& table,
                                                                  NSIndexPath path) override;

    uint64_t roomType() const { return m_roomType; }
    const std::vector<std::shared_ptr<VLRoomInfo>>& roomList() const { return m_roomList; }

private:
    std::shared_ptr<VLCommonRoomViewController> self();
    bool showsLoginRow() const;
    std::shared_ptr<UITableViewCell> loginCell();
    // The row of a room in the list by identity; -1 when it is gone.
    long rowOf(const std::shared_ptr<VLRoomInfo>& room) const;

    uint64_t m_roomType;
    std::vector<std::shared_ptr<VLRoomInfo>> m_roomList;
    std::shared_ptr<UITableViewCell> m_loginCell;
};
