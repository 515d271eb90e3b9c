#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/ISendMessageViewController.h"
#include "app/neighbours/VLChatInputViewDelegate.h"
#include "opensource/NSBubble/UIBubbleTableViewDataSource.h"
#include "opensource/NSBubble/UIBubbleTableViewDelegate.h"
#include "platform/ui/UIActionSheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ChatMessageInfo;
class NSBubbleData;
class SessionInfo;
class UIBubbleTableView;
class UIImageView;
class UserInfo;
class VLChatInputView;
struct NSNotification;

// The one-to-one chat with one peer: the conversation stored on the device,
// 20 messages a page with the newest at the bottom and older pages loaded at
// the top, text messages sent with their state (sending, sent, failed; a
// failed one is sent again under its id), the peer's messages as they
// arrive, and the blacklist and report of the peer. Leaving records the
// conversation in the peer's session. Main thread.
class VLSendMessageViewController : public BaseViewController,
                                    public ISendMessageViewController,
                                    public UIBubbleTableViewDataSource,
                                    public UIBubbleTableViewDelegate,
                                    public VLChatInputViewDelegate,
                                    public UIActionSheetDelegate {
public:
    static constexpr double kNavBarHeight = 64;
    static constexpr double kInputHeight = 50;
    static constexpr double kKeyboardSeconds = 0.3;
    static constexpr long kMoreSheetTag = 154;
    static constexpr long kReportSheetTag = 155;
    static constexpr const char* kSendFailed = "消息发送失败，请稍后再试";
    static constexpr const char* kLoginExpired = "登录已过期，请重新登录";

    VLSendMessageViewController();
    ~VLSendMessageViewController() override;

    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }
    void setUserInfo(std::shared_ptr<UserInfo> userInfo) override { m_userInfo = std::move(userInfo); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void rightBtnClick(UIButton& sender) override;

    void loadMessageFromDB();
    void bubblescrollTableToFoot(bool animated);
    void sendMessage(const std::shared_ptr<ChatMessageInfo>& message);
    void recvMessage(const NSNotification& note);
    void hideKeyboard();

    long rowsForBubbleTable(UIBubbleTableView& table) override;
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView& table, long row) override;
    void selectBubbleAvatar(const std::string& uid) override;
    void selectImage() override {}
    void loadMoreMessage() override;
    void reSendMessage(const std::string& msgID) override;
    void longTapBubbleCell() override {}
    void deleteMessage(const std::string& msgID) override;

    void textFieldDone(IVLChatInputView& bar) override;
    void showKeyBoard(IVLChatInputView& bar, int32_t height) override;
    void hideKeyBoard(IVLChatInputView& bar) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    // State, for the screen's own tests.
    const std::vector<std::shared_ptr<NSBubbleData>>& bubbleData() const { return m_bubbleData; }
    const std::shared_ptr<UIBubbleTableView>& bubbleTableView() const { return m_bubbleTableView; }
    const std::shared_ptr<VLChatInputView>& editBar() const { return m_editBar; }
    const std::shared_ptr<SessionInfo>& sessionInfo() const { return m_sessionInfo; }
    int32_t currentPage() const { return m_currentPage; }
    bool isNoMore() const { return m_isNoMore; }
    const std::string& lastContent() const { return m_lastContent; }

    // The id of a message written now: its time in seconds since 1970 with six decimals.
    static std::string messageIdForTime(double seconds);

private:
    std::shared_ptr<VLSendMessageViewController> self();
    void initTableView();
    void initEditBarView();
    std::string peerId() const;
    std::shared_ptr<NSBubbleData> bubbleFor(const ChatMessageInfo& message) const;
    std::shared_ptr<NSBubbleData> findBubble(const std::string& msgID) const;
    void sendFinished(const std::shared_ptr<ChatMessageInfo>& message, int32_t status, double date);
    void messageSendFinished(const NSNotification& note);
    void resizeTable(double height);
    void addToBlacklist();
    void showReportSheet();
    void report(int64_t type);

    std::shared_ptr<UIBubbleTableView> m_bubbleTableView;
    std::vector<std::shared_ptr<NSBubbleData>> m_bubbleData;
    std::shared_ptr<VLChatInputView> m_editBar;
    std::string m_lastContent;
    std::shared_ptr<SessionInfo> m_sessionInfo;
    int32_t m_currentPage = 0;
    bool m_isNoMore = false;
    std::shared_ptr<UserInfo> m_myInfo;
    std::shared_ptr<UserInfo> m_userInfo;
    std::shared_ptr<UIImageView> m_backgroundView;
    std::shared_ptr<UIActionSheet> m_sheet;
};
