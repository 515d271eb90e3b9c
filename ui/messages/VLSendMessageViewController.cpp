#include "ui/messages/VLSendMessageViewController.h"

#include "app/VLShellNotifications.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/ChatMessageInfo.h"
#include "base/model/ModelReader.h"
#include "base/model/SessionInfo.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "opensource/NSBubble/NSBubbleData.h"
#include "opensource/NSBubble/UIBubbleTableView.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/messages/VLChatInputView.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLSessionManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr long kReportReasons = 4;
// The report types of the reasons, in the sheet's order.
constexpr int64_t kReportTypes[kReportReasons] = {1, 2, 3, 0};
constexpr int kReportKind = 41;

double now() {
    return NSDate::now();
}

} // namespace

VLSendMessageViewController::VLSendMessageViewController() : m_userInfo(std::make_shared<UserInfo>()) {
    auto& login = LoginManager::defaultManager();
    m_myInfo = std::make_shared<UserInfo>();
    m_myInfo->uid = std::atoll(login.getUID().c_str());
    m_myInfo->pic = login.getPicUrl();
    m_myInfo->nickName = login.getNickName();
}

VLSendMessageViewController::~VLSendMessageViewController() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLSendMessageViewController> VLSendMessageViewController::self() {
    return std::dynamic_pointer_cast<VLSendMessageViewController>(shared_from_this());
}

std::string VLSendMessageViewController::peerId() const {
    return std::to_string(m_userInfo ? m_userInfo->uid : 0);
}

std::string VLSendMessageViewController::messageIdForTime(double seconds) {
    return platform::FormatString("%f", seconds);
}

// Set-up.

void VLSendMessageViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackUpBtn();
    // An opener that gave no peer gets an empty chat that records nothing.
    setNavBarTitle(m_userInfo ? m_userInfo->nickName.value_or("") : "");
    initTableView();
    initEditBarView();
    addRightBtn("", "moreIcon");
    m_backgroundView = std::make_shared<UIImageView>(UIImage::imageNamed("chat_background"));
    m_backgroundView->setFrame(m_bubbleTableView->frame());
    view()->insertSubviewBelow(m_backgroundView, m_bubbleTableView.get());
    loadMessageFromDB();
    m_sessionInfo = VLMessageManagerFactory::getSessionManager()->getSession(peerId());
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, VLShellNotifications::kRecvMessage,
                       [this](const NSNotification& note) { recvMessage(note); });
    center.addObserver(this, VLChatManager::kMessageSendFinished,
                       [this](const NSNotification& note) { messageSendFinished(note); });
}

void VLSendMessageViewController::initTableView() {
    const double height = view()->bounds().size.height;
    m_bubbleTableView = std::make_shared<UIBubbleTableView>(CGRectMake(
        0, kNavBarHeight, UIScreen::mainScreen().bounds().size.width, height - kNavBarHeight - kInputHeight));
    m_bubbleTableView->setBubbleDataSource(std::static_pointer_cast<UIBubbleTableViewDataSource>(self()));
    m_bubbleTableView->setBubbleDelegate(std::static_pointer_cast<UIBubbleTableViewDelegate>(self()));
    auto tap = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { hideKeyboard(); });
    tap->setCancelsTouchesInView(false);
    m_bubbleTableView->addGestureRecognizer(tap);
    view()->addSubview(m_bubbleTableView);
}

void VLSendMessageViewController::initEditBarView() {
    const CGRect bounds = view()->bounds();
    m_editBar = std::make_shared<VLChatInputView>(
        CGRectMake(0, bounds.size.height - kInputHeight, bounds.size.width, kInputHeight));
    m_editBar->setBackgroundColor(UIColor::whiteColor());
    m_editBar->setDelegate(std::static_pointer_cast<VLChatInputViewDelegate>(self()));
    view()->addSubview(m_editBar);
}

void VLSendMessageViewController::hideKeyboard() {
    m_editBar->resignFirstResponder();
}

// Pages.

std::shared_ptr<NSBubbleData> VLSendMessageViewController::bubbleFor(const ChatMessageInfo& message) const {
    const bool fromPeer = message.isOutgoing;
    return NSBubbleData::dataWithText(message.content, fromPeer ? m_userInfo : m_myInfo,
                                      NSDate::dateWithTimeIntervalSince1970(message.dateTime.value_or(0)),
                                      fromPeer ? BubbleTypeSomeoneElse : BubbleTypeMine, message.msgStatus,
                                      message.messageID.value_or(""));
}

// A message stored as sending whose request is not in flight in this run
// never got an answer (the app ended, or the request could not start): it is
// shown and stored as failed, so that its mark offers to send it again.
void VLSendMessageViewController::loadMessageFromDB() {
    const int32_t page = m_currentPage++;
    auto chat = VLMessageManagerFactory::getChatManager();
    auto messages = chat->getMessage(peerId(), page);
    const double before = m_bubbleTableView->contentSize().height;
    for (const auto& message : messages) {
        const std::string id = message->messageID.value_or("");
        if (message->msgStatus == VLChatMessageStatusSending && !chat->isMessageInFlight(id)) {
            message->msgStatus = VLChatMessageStatusFailed;
            chat->updateMessageStatus(id, VLChatMessageStatusFailed, message->dateTime.value_or(now()));
        }
        m_bubbleData.insert(m_bubbleData.begin(), bubbleFor(*message));
    }
    m_bubbleTableView->reloadData();
    if (m_currentPage == 1)
        bubblescrollTableToFoot(true);
    else if (!messages.empty())
        m_bubbleTableView->setContentOffset(CGPointMake(0, m_bubbleTableView->contentSize().height - before),
                                            false);
    else
        m_isNoMore = true;
}

void VLSendMessageViewController::loadMoreMessage() {
    if (!m_isNoMore)
        loadMessageFromDB();
}

void VLSendMessageViewController::bubblescrollTableToFoot(bool animated) {
    const double content = m_bubbleTableView->contentSize().height;
    const double visible = m_bubbleTableView->frame().size.height;
    if (content > visible)
        m_bubbleTableView->setContentOffset(CGPointMake(0, content - visible), animated);
}

long VLSendMessageViewController::rowsForBubbleTable(UIBubbleTableView&) {
    return static_cast<long>(m_bubbleData.size());
}

std::shared_ptr<NSBubbleData> VLSendMessageViewController::bubbleTableViewDataForRow(UIBubbleTableView&,
                                                                                     long row) {
    return row >= 0 && row < static_cast<long>(m_bubbleData.size()) ? m_bubbleData[static_cast<size_t>(row)]
                                                                    : nullptr;
}

std::shared_ptr<NSBubbleData> VLSendMessageViewController::findBubble(const std::string& msgID) const {
    auto found = std::find_if(m_bubbleData.begin(), m_bubbleData.end(),
                              [&](const auto& bubble) { return bubble->msgID() == msgID; });
    return found == m_bubbleData.end() ? nullptr : *found;
}

// Sending.

void VLSendMessageViewController::textFieldDone(IVLChatInputView& bar) {
    if (!m_userInfo)
        return;
    auto message = std::make_shared<ChatMessageInfo>();
    message->dateTime = now();
    message->messageID = messageIdForTime(*message->dateTime);
    message->uid = peerId();
    message->isOutgoing = false;
    message->content = bar.getInputText();
    message->msgStatus = VLChatMessageStatusSending;
    message->msgType = 0;
    m_lastContent = bar.getInputText();
    sendMessage(message);
}

void VLSendMessageViewController::sendMessage(const std::shared_ptr<ChatMessageInfo>& message) {
    m_lastContent = message->content.value_or("");
    auto chat = VLMessageManagerFactory::getChatManager();
    chat->addMessage(*message);
    m_bubbleData.push_back(NSBubbleData::dataWithText(message->content, m_myInfo, NSDate::date(),
                                                      BubbleTypeMine, VLChatMessageStatusSending,
                                                      message->messageID.value_or("")));
    auto screen = self();
    chat->sendChatMessage(
        *message,
        [screen, message](const std::optional<nlohmann::json>& reply) {
            // Without the server's time the local one stays.
            const nlohmann::json& answer = reply ? *reply : ModelReader::emptyObject();
            const auto* tm = ModelReader::find(answer, "tm");
            const double date =
                tm && (tm->is_number() || tm->is_string()) && ModelReader::integer(answer, "tm") > 0
                    ? static_cast<double>(ModelReader::integer(answer, "tm"))
                    : message->dateTime.value_or(now());
            screen->sendFinished(message, VLChatMessageStatusSent, date);
        },
        [screen, message](const NSErrorPtr& error) {
            const int64_t code = error ? error->code : 0;
            // 301 and 302 are the service's word that the message was taken.
            if (code == 301 || code == 302)
                return screen->sendFinished(message, VLChatMessageStatusSent, now());
            if (code == 1002)
                VLAlertView::showErrorHUD(kLoginExpired);
            screen->sendFinished(message, VLChatMessageStatusFailed, now());
        });
    m_bubbleTableView->reloadData();
    bubblescrollTableToFoot(true);
}

void VLSendMessageViewController::sendFinished(const std::shared_ptr<ChatMessageInfo>& message,
                                               int32_t status, double date) {
    message->dateTime = date;
    message->msgStatus = status;
    auto chat = VLMessageManagerFactory::getChatManager();
    chat->updateMessageStatus(message->messageID.value_or(""), status, date);
    chat->messageSendFinished(message);
}

// Every open chat shows the end of a send, also one opened again while the
// message was under way.
void VLSendMessageViewController::messageSendFinished(const NSNotification& note) {
    auto message = std::static_pointer_cast<ChatMessageInfo>(note.object);
    if (!message)
        return;
    if (auto bubble = findBubble(message->messageID.value_or(""))) {
        bubble->setSendStatu(message->msgStatus);
        m_bubbleTableView->reloadData();
    }
}

void VLSendMessageViewController::reSendMessage(const std::string& msgID) {
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert("是否要重发该消息？", "重发", [screen, msgID](long button) {
        if (button != 1)
            return;
        auto bubble = screen->findBubble(msgID);
        if (!bubble)
            return;
        auto& rows = screen->m_bubbleData;
        rows.erase(std::find(rows.begin(), rows.end(), bubble));
        const double date = now();
        VLMessageManagerFactory::getChatManager()->updateMessageStatus(msgID, VLChatMessageStatusSending,
                                                                       date);
        auto message = std::make_shared<ChatMessageInfo>();
        message->dateTime = date;
        message->messageID = msgID;
        message->uid = screen->peerId();
        message->isOutgoing = false;
        message->content = bubble->text();
        message->msgStatus = VLChatMessageStatusSending;
        message->msgType = 0;
        screen->sendMessage(message);
    });
}

void VLSendMessageViewController::deleteMessage(const std::string& msgID) {
    auto found = std::find_if(m_bubbleData.begin(), m_bubbleData.end(),
                              [&](const auto& bubble) { return bubble->msgID() == msgID; });
    if (found != m_bubbleData.end())
        m_bubbleData.erase(found);
    VLMessageManagerFactory::getChatManager()->deleteMessage(msgID);
}

void VLSendMessageViewController::recvMessage(const NSNotification& note) {
    auto message = std::static_pointer_cast<ChatMessageInfo>(note.object);
    if (!message || !m_userInfo || std::atoll(message->uid.value_or("").c_str()) != m_userInfo->uid)
        return;
    m_lastContent = message->content.value_or("");
    m_bubbleData.push_back(NSBubbleData::dataWithText(
        message->content, m_userInfo,
        NSDate::dateWithTimeIntervalSince1970(message->dateTime.value_or(now())), BubbleTypeSomeoneElse,
        VLChatMessageStatusSending, message->messageID.value_or("")));
    m_bubbleTableView->reloadData();
    bubblescrollTableToFoot(true);
}

// Keyboard.

void VLSendMessageViewController::resizeTable(double height) {
    auto screen = self();
    UIView::animateWithDuration(
        kKeyboardSeconds,
        [screen, height] {
            CGRect frame = screen->m_bubbleTableView->frame();
            frame.size.height = height;
            screen->m_bubbleTableView->setFrame(frame);
        },
        [screen](bool) { screen->bubblescrollTableToFoot(true); });
}

void VLSendMessageViewController::showKeyBoard(IVLChatInputView&, int32_t height) {
    resizeTable(view()->bounds().size.height - kNavBarHeight - kInputHeight - height);
}

void VLSendMessageViewController::hideKeyBoard(IVLChatInputView&) {
    resizeTable(view()->bounds().size.height - kNavBarHeight - kInputHeight);
}

// The peer's page.

void VLSendMessageViewController::selectBubbleAvatar(const std::string&) {
    if (!m_userInfo)
        return;
    auto page = VLNeighbours::shared().makePersonHomePageViewController();
    if (auto home = std::dynamic_pointer_cast<IPersonHomePageViewController>(page))
        home->loadDataWithUID(peerId(), m_userInfo->nickName);
    if (auto* nav = navigationController())
        nav->pushViewController(page, true);
}

// Leaving.

void VLSendMessageViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    if (!m_userInfo)
        return;
    auto sessions = VLMessageManagerFactory::getSessionManager();
    if (!m_sessionInfo) {
        m_sessionInfo = std::make_shared<SessionInfo>();
        m_sessionInfo->sessionID = peerId();
        m_sessionInfo->senderNickname = m_userInfo->nickName;
        m_sessionInfo->senderAvatarUrl = m_userInfo->pic;
        sessions->addSession(m_sessionInfo);
    }
    const std::string id = m_sessionInfo->sessionID.value_or(peerId());
    if (!m_lastContent.empty())
        sessions->updateLastMessage(id, m_lastContent, now());
    sessions->setUnreadCount(id, 0);
}

void VLSendMessageViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    VLAlertView::dismiss();
}

// Blacklist and report.

void VLSendMessageViewController::rightBtnClick(UIButton&) {
    if (!m_userInfo)
        return;
    m_sheet = std::make_shared<UIActionSheet>(
        "", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "",
        std::vector<std::string>{"加入黑名单", "举报对方聊天中的违法行为"});
    m_sheet->setTag(kMoreSheetTag);
    m_sheet->showInView(view());
}

void VLSendMessageViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex())
        return;
    if (sheet.tag() == kMoreSheetTag) {
        if (buttonIndex == 0)
            addToBlacklist();
        else if (buttonIndex == 1)
            showReportSheet();
    } else if (sheet.tag() == kReportSheetTag && buttonIndex >= 0 && buttonIndex < kReportReasons) {
        report(kReportTypes[buttonIndex]);
    }
}

void VLSendMessageViewController::addToBlacklist() {
    VLAlertView::showLoadingHUD(std::string("加入黑名单中"));
    VLHTTPFactory::defaultChatModel().fetchAddBlackWithUid(
        peerId(), [](const std::optional<nlohmann::json>&) { VLAlertView::showSuccessHUD("添加成功"); },
        [](const NSErrorPtr& error) {
            if (error && error->code == 301)
                VLAlertView::showSuccessHUD("已在黑名单列表中");
        });
}

void VLSendMessageViewController::showReportSheet() {
    m_sheet = std::make_shared<UIActionSheet>(
        "", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "",
        std::vector<std::string>{"政治、色情、暴力、血腥", "广告、垃圾虚假信息", "版权问题", "其它原因"});
    m_sheet->setTag(kReportSheetTag);
    m_sheet->setActionSheetStyle(UIActionSheetStyle::BlackOpaque);
    m_sheet->showInView(view());
}

void VLSendMessageViewController::report(int64_t type) {
    VLAlertView::showLoadingHUD(std::string("举报中"));
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultWorkUrlUtil().buildGetReportURLString(m_userInfo->uid, 0, type, ""),
        kReportKind,
        [](const std::optional<nlohmann::json>&) {
            VLAlertView::showSuccessHUD("举报成功, 我们会尽快处理！");
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("举报失败"); });
}
