// Chat from the room's input bar, and the list raised over the header and
// lowered again: by the keyboard, the shrink button and the user's drag.
#include "ui/live/VLLiveRoomViewController.h"

#include "app/neighbours/IVLChatInputView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPanGestureRecognizer.h"

#include <algorithm>

namespace {

constexpr double kInputHeight = 50;
constexpr double kMoveDuration = 0.35;
// Below the list there is room for the button bar; the list keeps this much free.
constexpr double kListBottomGap = 44;
constexpr unsigned long kLongestLine = 140;

const char* const kTargetType = "type";

} // namespace

void VLLiveRoomViewController::initChatInputView() {
    const CGSize size = view()->bounds().size;
    // Starts right below the visible area: in a view 568 high it lies from 568 to 618, out of
    // sight until it is raised.
    m_chatInputView =
        VLNeighbours::shared().makeChatInputView(CGRectMake(0, size.height, size.width, kInputHeight));
    // Without an input view the room still works: chatInput() gives null, and the methods that
    // open the input check for that.
    if (!m_chatInputView)
        return;
    if (auto* input = chatInput())
        input->setDelegate(std::static_pointer_cast<VLChatInputViewDelegate>(strongSelf()));
    view()->addSubview(m_chatInputView);
}

IVLChatInputView* VLLiveRoomViewController::chatInput() const {
    // The cast gives null both when there is no view and when the view does not offer the input
    // interface.
    return dynamic_cast<IVLChatInputView*>(m_chatInputView.get());
}

// Answers at once, while the alert waits for the user. On false the caller drops its action, and
// nothing takes it up again after a login.
bool VLLiveRoomViewController::checkLoginState() {
    if (LoginManager::defaultManager().isLogin())
        return true;
    auto weak = weakSelf();
    VLAlertView::shareAlertView().showChoiceAlert("您还没有登录，现在去登录?", [weak](long index) {
        auto self = weak.lock();
        // Only choice 1 opens the login screen; any other just closes the alert.
        if (!self || index != 1)
            return;
        if (auto* navigation = self->navigationController())
            navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
    });
    return false;
}

void VLLiveRoomViewController::chatBtnClick() {
    auto* input = chatInput();
    if (!input || !checkLoginState())
        return;
    if (m_segmentedCtrl->selectedSegmentIndex() != 0) {
        m_segmentedCtrl->setSelectedSegmentIndex(0);
        // A selection set in code sends no event in UIKit, so the click handler is called by hand
        // to bring up the public list.
        segmentedControlClick(*m_segmentedCtrl, 0);
    }
    input->setPlaceholder("");
    // The target travels in the input's user data: textFieldDone takes it out again and sendChat
    // chooses the command by its "type".
    input->setUserDataInfo({{kTargetType, "public_all"}});
    input->becomeFirstResponder();
}

// A tap on another member's public or private line answers that member.
void VLLiveRoomViewController::selectChatLine(const std::shared_ptr<VLChatMsgInfo>& line) {
    auto* input = chatInput();
    // The user's own lines cannot be answered.
    if (!input || line->fUid() == LoginManager::defaultManager().getUID())
        return;
    const int64_t kind = line->type();
    // Event and gift lines are no messages to answer, so a tap on them does nothing.
    if (kind != VLChatMsgKindPublicToAll && kind != VLChatMsgKindPublicToOne && kind != VLChatMsgKindPrivate)
        return;
    if (!checkLoginState())
        return;
    if (kind == VLChatMsgKindPrivate)
        input->setUserDataInfo(
            {{kTargetType, "private_somebody"},
             {"chatid", line->fchatid()},
             {"uid", line->fUid()},
             {"info", {{"fUid", line->fUid()}, {"nickName", line->nickName()}, {"photo", line->photo()}}}});
    else
        input->setUserDataInfo(
            {{kTargetType, "public_somebody"}, {"chatid", line->fchatid()}, {"uid", line->fUid()}});
    // Lines hold names encoded, so the name is decoded for display; one that fails to decode
    // leaves the prompt without a name.
    input->setPlaceholder(platform::FormatString("对%@说：", stringDecode(line->fnickName()).value_or("")));
    input->becomeFirstResponder();
}

bool VLLiveRoomViewController::textFieldShouldBeginEditing(IVLChatInputView&) {
    if (!m_isMuted)
        return true;
    VLAlertView::showErrorHUD("您已被禁言，5分钟后解禁");
    return false;
}

// The list is raised and shortened by the keyboard's height; hideKeyBoard lowers it to its place
// under the header.
void VLLiveRoomViewController::showKeyBoard(IVLChatInputView&, int32_t height) {
    expandTableViewWithHeight(height);
}

void VLLiveRoomViewController::hideKeyBoard(IVLChatInputView&) {
    shrinkTableView();
}

void VLLiveRoomViewController::textFieldDone(IVLChatInputView& input) {
    // Done first, so the input gives up the focus even when the text is then refused as too long.
    input.resignFirstResponder();
    const std::string text = input.getInputText();
    // Counts UTF-16 units, not characters: an emoji made of two units counts twice, so 70 of them
    // still pass and 71 do not.
    if (platform::Utf16::length(text) > kLongestLine) {
        VLAlertView::showErrorHUD("一次最多发送140个字");
        return;
    }
    const nlohmann::json target = input.userDataInfo();
    // Cleared once copied, so a later text cannot go to this target by mistake. The return above
    // skips this, so a refused text keeps its target for the next try.
    input.setUserDataInfo(nlohmann::json());
    sendChat(text, target);
}

void VLLiveRoomViewController::sendChat(const std::string& text, const nlohmann::json& target) {
    // value() throws on JSON that is not an object, so a null target becomes an empty type, which
    // matches no branch and sends nothing.
    const std::string type = target.is_object() ? target.value(kTargetType, "") : "";
    // Gives "" for a key that is absent or not a string. It is called only in branches whose type
    // was read from an object.
    const auto field = [&target](const char* key) {
        auto found = target.find(key);
        return found != target.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (type == "public_all") {
        doSendMsgCmd(text, "", "", VLChatMsgKindPublicToAll);
    } else if (type == "public_somebody") {
        doSendMsgCmd(text, field("chatid"), field("uid"), VLChatMsgKindPublicToOne);
    } else if (type == "private_somebody") {
        // The user's own private line shows at once; the chat server echoes none.
        const nlohmann::json info = target.value("info", nlohmann::json::object());
        auto& login = LoginManager::defaultManager();
        auto line = std::make_shared<VLChatMsgInfo>();
        line->setType(VLChatMsgKindPrivate);
        line->setFUid(login.getUID());
        // Encoded like the names that come from the service, since the display decodes them all
        // alike.
        line->setFnickName(stringEncode("我"));
        line->setFphoto(stringEncode(login.getPicUrl()));
        line->setUid(info.is_object() ? info.value("fUid", "") : "");
        line->setNickName(info.is_object() ? info.value("nickName", "") : "");
        line->setPhoto(info.is_object() ? info.value("photo", "") : "");
        // Lines keep texts as the service sends them: escaped.
        line->setChatContent(stringEncode(text));
        m_privateMsgList.push_back(line);
        // The line must be in the list before this reload for it to show.
        reloadTableViewDataWithIndex(kPrivateChat);
        doSendMsgCmd(text, field("chatid"), "", VLChatMsgKindPrivate);
    }
}

// Moves the upper edge only; the lower one stays 44 above the view's bottom. In a view 568 high, a
// top of 200 gives a height of 324. The floor of 0 keeps a small view from giving a negative
// height.
void VLLiveRoomViewController::setTableTop(double top) {
    const double height = view()->bounds().size.height;
    CGRect frame = m_tableView->frame();
    frame.origin.y = top;
    frame.size.height = std::max(0.0, height - top - kListBottomGap);
    m_tableView->setFrame(frame);
}

// The alpha goes with the place: 1 with the list raised, 0 with it lowered. After a drag,
// fromCurrentState lets the move start from where the list is seen at that moment.
void VLLiveRoomViewController::moveTableTo(double top, double shrinkAlpha, bool fromCurrentState) {
    auto weak = weakSelf();
    UIView::animateWithDuration(
        kMoveDuration, 0, fromCurrentState ? unsigned{UIViewAnimationOptionBeginFromCurrentState} : 0u,
        [weak, top, shrinkAlpha] {
            if (auto self = weak.lock()) {
                self->setTableTop(top);
                self->m_shrinkView->setAlpha(shrinkAlpha);
            }
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->checkTableViewScrollToBottom();
        });
}

void VLLiveRoomViewController::expandTableViewWithHeight(double keyboardHeight) {
    auto weak = weakSelf();
    UIView::animateWithDuration(
        kMoveDuration,
        [weak, keyboardHeight] {
            if (auto self = weak.lock()) {
                const double height = self->view()->bounds().size.height;
                CGRect frame = self->m_tableView->frame();
                frame.origin.y = kRaisedTop;
                // Like setTableTop, but also clear of the keyboard: in a view 568 high with a 216
                // high keyboard the list ends at 308 and the keyboard begins at 352, which leaves
                // the 44 between them.
                frame.size.height = std::max(0.0, height - kListBottomGap - kRaisedTop - keyboardHeight);
                self->m_tableView->setFrame(frame);
                self->m_shrinkView->setAlpha(1);
            }
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->checkTableViewScrollToBottom();
        });
}

void VLLiveRoomViewController::shrinkTableView() {
    moveTableTo(kHeaderHeight, 0, false);
}

void VLLiveRoomViewController::shrinkViewClick() {
    // The frame was set from this same constant, so the exact comparison holds at rest; anywhere
    // else, as in the middle of a drag, the click does nothing.
    if (m_tableView->frame().origin.y == kRaisedTop)
        shrinkTableView();
}

bool VLLiveRoomViewController::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) {
    // Notes where the list rests before the drag starts; pan and panChanged measure from it until
    // the next drag. The cast drops fractions, so panChanged's comparison with kRaisedTop needs
    // that constant to be a whole number.
    if (recognizer == m_pan.get())
        m_tableViewCurrentY = static_cast<int64_t>(m_tableView->frame().origin.y);
    return true;
}

bool VLLiveRoomViewController::gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer* recognizer,
                                                                              UIGestureRecognizer*) {
    // The first question uses the flag up, which is why pan keeps a second copy in
    // m_panBeganInTabs for the rest of the drag.
    if (recognizer == m_pan.get() && m_isPanBeginInMenuBar) {
        m_isPanBeginInMenuBar = false;
        return false;
    }
    return true;
}

void VLLiveRoomViewController::pan(UIPanGestureRecognizer& recognizer) {
    // Scrolling comes back on with every event, and panChanged turns it off again while it moves
    // the list. The last event of a drag therefore leaves the list able to scroll.
    m_tableView->setScrollEnabled(true);
    const auto state = recognizer.state();
    if (state == UIGestureRecognizerState::Began) {
        m_panBeginContentOffset = m_tableView->contentOffset();
        m_panBeginTableHeight = m_tableView->bounds().size.height;
        m_isPanBeginInMenuBar =
            CGRectContainsPoint(m_segmentedCtrl->bounds(), recognizer.locationInView(m_segmentedCtrl.get()));
        m_panBeganInTabs = m_isPanBeginInMenuBar;
        m_panLastTranslationY = 0;
        m_panMovedList = false;
        // Needed only for a drag from the lowered place. With content 1000 high, a list 300 high
        // and an offset of 500, the list is away from its bottom, as 500 is below 700.
        if (m_tableViewCurrentY == static_cast<int64_t>(kHeaderHeight))
            m_panBeganAwayFromBottom =
                m_panBeginContentOffset.y < m_tableView->contentSize().height - m_panBeginTableHeight;
    }
    if (state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed) {
        panChanged(recognizer);
        return;
    }
    // A drag that only scrolled the rows leaves the list where it is, so there is nothing to
    // settle.
    if ((state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled) &&
        m_panMovedList) {
        const double top = m_tableView->frame().origin.y;
        // Settles at the nearer end, and a tie goes up: were the ends 20 and 220, a top of 150
        // would go down (130 against 70) and 120 would go up.
        if (top - kRaisedTop > kHeaderHeight - top)
            moveTableTo(kHeaderHeight, 0, true);
        else
            moveTableTo(kRaisedTop, 1, true);
    }
}

void VLLiveRoomViewController::panChanged(UIPanGestureRecognizer& recognizer) {
    const double translation = recognizer.translationInView(view().get()).y;
    // The translation counts from the start of the drag; the step since the last event gives the
    // present direction.
    const double step = translation - m_panLastTranslationY;
    m_panLastTranslationY = translation;
    const double offset = m_tableView->contentOffset().y;
    // A drag that began on the rows moves the list only when they can scroll no further that way:
    // up at the bottom or down at the top. One that began on the tabs always moves it.
    if (!m_panBeganInTabs) {
        const bool upAtBottom = step < 0 && isTableAtBottom();
        const bool downAtTop = step > 0 && offset <= 0;
        if (!upAtBottom && !downAtTop)
            return;
    }
    const double restingTop = static_cast<double>(m_tableViewCurrentY);
    double top = restingTop;
    if (restingTop == kRaisedTop) {
        // The part of the drag that scrolled the rows cancels out. Begun at offset 80 and pulled
        // down by 100, the rows use up 80 to reach offset 0, and the list moves down by 20.
        top = kRaisedTop + translation + (offset - m_panBeginContentOffset.y);
    } else if (m_panBeganInTabs || !m_panBeganAwayFromBottom) {
        top = kHeaderHeight + translation;
    } else {
        // The finger first scrolled the list to its bottom; only what is left of it moves the list.
        const double scrolled =
            m_tableView->contentSize().height - m_panBeginTableHeight - m_panBeginContentOffset.y;
        // With content 1000 high, a list 300 high and a start at offset 650, 50 points went into
        // scrolling; a drag of -70 then raises the list by 20.
        top = kHeaderHeight + translation + scrolled;
    }
    // Keeps the rows still while the list itself follows the finger.
    m_tableView->setScrollEnabled(false);
    m_panMovedList = true;
    // Holds the list between its two resting places however far the finger goes; std::clamp needs
    // kRaisedTop to be no greater than kHeaderHeight.
    setTableTop(std::clamp(top, kRaisedTop, kHeaderHeight));
}
