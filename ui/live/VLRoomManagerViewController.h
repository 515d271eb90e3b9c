#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "ui/live/VLRoomCellDelegate.h"

#include <memory>
#include <string>
#include <vector>

class VLChatMsgInfo;

// The list of a room's administrators. The owner can take the role away
// from one of them through the manage button of its row; anybody else only
// looks. The list owns its copy of the administrators.
class VLRoomManagerViewController : public VLBaseTableViewController,
                                    public VLRoomCellDelegate,
                                    public VLRoomCellAudienceManageBtnClick,
                                    public UIActionSheetDelegate {
public:
    using Admins = std::shared_ptr<std::vector<std::shared_ptr<VLChatMsgInfo>>>;
    static constexpr const char* kCellIdentifier = "audienceIdentifier";

    static std::shared_ptr<VLRoomManagerViewController> initWithIsOwner(bool isOwner, const std::string& rid);

    void viewDidLoad() override;
    // A list other than the one held is kept and shown; the same list again changes nothing.
    void setDataArray(Admins admins);
    const Admins& dataArray() const { return m_dataArray; }

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void audienceManageBtnClick(VLLiveRoomBaseTableViewCell& cell) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    bool isOwner() const { return m_isOwner; }
    const std::shared_ptr<UIActionSheet>& manageSheet() const { return m_manageSheet; }

protected:
    VLRoomManagerViewController(bool isOwner, std::string rid);

private:
    std::shared_ptr<VLRoomManagerViewController> self();
    void removeManager(const std::shared_ptr<VLChatMsgInfo>& admin);

    bool m_isOwner = false;
    std::string m_rid;
    Admins m_dataArray = std::make_shared<std::vector<std::shared_ptr<VLChatMsgInfo>>>();
    std::shared_ptr<VLChatMsgInfo> m_manageChatMsgInfo;
    std::shared_ptr<UIActionSheet> m_manageSheet;
};
