#include "opensource/NSBubble/UIBubbleTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

constexpr double kAvatarSize = 35;

UIColor grey(double level) {
    return UIColor::colorWithRed(level / 255, level / 255, level / 255, 1);
}

} // namespace

UIBubbleTableViewCell::UIBubbleTableViewCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {
    m_headerLabel = std::make_shared<UILabel>(CGRectMake(0, 2, screenWidth(), 20));
    m_headerLabel->setBackgroundColor(UIColor::clearColor());
    m_headerLabel->setTextAlignment(NSTextAlignment::Center);

    m_contentLabel = std::make_shared<EmojiLabel>(CGRectMake(100, 29, 220, 52));
    m_contentLabel->setBackgroundColor(UIColor::clearColor());
    configureContentLabel(*m_contentLabel);

    m_bubbleImage = std::make_shared<UIImageView>();
    m_avatar = std::make_shared<UIImageView>();
    m_avatar->setUserInteractionEnabled(true);
    m_avatar->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { selectAvatar(); }));
    m_usernameLabel = std::make_shared<UILabel>(CGRectMake(33, 11, 42, 21));

    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{
             m_headerLabel, m_bubbleImage, m_avatar, m_contentLabel, m_usernameLabel})
        contentView()->addSubview(view);
}

UIBubbleTableViewCell::~UIBubbleTableViewCell() = default;

void UIBubbleTableViewCell::configureContentLabel(EmojiLabel& label) {
    label.setNumberOfLines(0);
    label.setLineBreakMode(NSLineBreakMode::ByWordWrapping);
}

void UIBubbleTableViewCell::setDataInternal(std::shared_ptr<NSBubbleDataInternal> record) {
    m_dataInternal = std::move(record);
    if (m_dataInternal && m_dataInternal->data)
        setupInternalData();
}

std::shared_ptr<UIImage> UIBubbleTableViewCell::bubbleImageNamed(const char* name) {
    auto image = imageFromCacheWithName(name);
    return image ? image->stretchableImageWithLeftCapWidth(20, 17) : nullptr;
}

bool UIBubbleTableViewCell::isMine() const {
    return m_dataInternal->data->type() != BubbleTypeSomeoneElse;
}

double UIBubbleTableViewCell::bubbleTop() const {
    return m_dataInternal->header ? 35 : 20;
}

void UIBubbleTableViewCell::makeSendMarks() {
    if (!m_activityView) {
        m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
        addSubview(m_activityView);
    }
    if (!m_warningView) {
        m_warningView = std::make_shared<UIImageView>(imageFromCacheWithName("warning"));
        m_warningView->setUserInteractionEnabled(true);
        m_warningView->addGestureRecognizer(
            std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { reSendMessage(); }));
        addSubview(m_warningView);
    }
    m_activityView->stopAnimating();
    m_activityView->setHidden(true);
    m_warningView->setHidden(true);
}

void UIBubbleTableViewCell::setupInternalData() {
    makeSendMarks();
    const NSBubbleData& m = *m_dataInternal->data;
    const double y = bubbleTop();
    if (m_dataInternal->header) {
        m_headerLabel->setHidden(false);
        m_headerLabel->setText(*m_dataInternal->header);
        m_headerLabel->setFont(UIFont::systemFontOfSize(10));
        m_headerLabel->setTextColor(grey(174));
    } else {
        m_headerLabel->setHidden(true);
    }

    sd_setImageWithURL(m_avatar, m.user() ? m.user()->pic.value_or("") : std::string(),
                       imageFromCacheWithName("defaultHeadPic"), platform::kWebImageRetryFailed);
    m_avatar->layer()->setCornerRadius(17);
    m_avatar->setClipsToBounds(true);
    const double avatarLeft = isMine() ? screenWidth() - 50 : 13;
    m_avatar->setFrame(CGRectMake(avatarLeft, y - 4, kAvatarSize, kAvatarSize));

    layoutSendState();
    layoutNickName(y);
}

void UIBubbleTableViewCell::layoutSendState() {
    // A peer's message never shows a send state.
    if (!isMine())
        return;
    const NSBubbleData& m = *m_dataInternal->data;
    if (m.sendStatu() == 1) {
        sendSuccess(true);
    } else if (m.sendStatu() == 2) {
        sendSuccess(false);
    } else if (m.isSystemMsg()) {
        sendSuccess(true);
    } else if (m.sendStatu() == 0) {
        m_activityView->setHidden(false);
        m_activityView->startAnimating();
    }
}

void UIBubbleTableViewCell::layoutNickName(double y) {
    const auto& user = m_dataInternal->data->user();
    const std::string nickName = user ? user->nickName.value_or("") : std::string();
    if (nickName.empty() || !m_isShowNickName) {
        m_usernameLabel->setHidden(true);
        return;
    }
    m_usernameLabel->setHidden(false);
    m_usernameLabel->setText(nickName);
    m_usernameLabel->setFont(UIFont::systemFontOfSize(10));
    m_usernameLabel->setBackgroundColor(UIColor::clearColor());
    m_usernameLabel->setTextColor(grey(119));
    m_usernameLabel->setFrame(CGRectMake(61, y - 23, 200, 20));
    m_usernameLabel->setTextAlignment(isMine() ? NSTextAlignment::Right : NSTextAlignment::Left);
}

void UIBubbleTableViewCell::sendSuccess(bool success) {
    m_warningView->setHidden(success);
    m_activityView->setHidden(true);
    m_activityView->stopAnimating();
}

void UIBubbleTableViewCell::selectAvatar() {
    if (!m_dataInternal || isMine())
        return;
    const auto& user = m_dataInternal->data->user();
    if (auto d = delegate())
        d->selectBubbleAvatar(std::to_string(user ? user->uid : 0));
}

void UIBubbleTableViewCell::reSendMessage() {
    if (!m_dataInternal)
        return;
    if (auto d = delegate())
        d->reSendMessage(m_dataInternal->data->msgID());
}

void UIBubbleTableViewCell::removeLeftoverPicture() {
    if (auto picture = viewWithTag(kPictureTag); picture && picture.get() != this)
        picture->removeFromSuperview();
}
