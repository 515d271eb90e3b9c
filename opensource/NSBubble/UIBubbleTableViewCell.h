#pragma once

#include "opensource/NSBubble/NSBubbleDataInternal.h"
#include "opensource/NSBubble/UIBubbleTableViewDelegate.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>

class EmojiLabel;
class UIActivityIndicatorView;
class UIImage;
class UIImageView;
class UILabel;

// A row of the bubble table: the date header, the author's avatar and
// nickname, and for an own message its send state (a spinner while sending,
// a warning mark to resend after a failure). The kinds of message lay out
// their bubble on top of this. Setting the row record lays the cell out
// anew, so nothing of a row shown before remains.
class UIBubbleTableViewCell : public UITableViewCell {
public:
    // The view tag of a picture the picture cell shows.
    static constexpr long kPictureTag = 103;
    // The width at which message texts are laid out.
    static constexpr double kTextWidth = 190;

    explicit UIBubbleTableViewCell(const std::string& reuseIdentifier);
    ~UIBubbleTableViewCell() override;

    // The one place the text's look is set, for the cell's label and for the
    // table that measures texts: a text always fits its bubble.
    static void configureContentLabel(EmojiLabel& label);

    const std::shared_ptr<NSBubbleDataInternal>& dataInternal() const { return m_dataInternal; }
    void setDataInternal(std::shared_ptr<NSBubbleDataInternal> record);
    void setDelegate(std::weak_ptr<UIBubbleTableViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<UIBubbleTableViewDelegate> delegate() const { return m_delegate.lock(); }
    const std::optional<NSIndexPath>& indexPath() const { return m_indexPath; }
    void setIndexPath(NSIndexPath path) { m_indexPath = path; }
    bool isShowNickName() const { return m_isShowNickName; }
    void setIsShowNickName(bool show) { m_isShowNickName = show; }

    // NO shows the warning mark; the spinner stops either way.
    void sendSuccess(bool success);
    void selectAvatar();
    void reSendMessage();

    // The long-press menu makes the cell first responder.
    bool canBecomeFirstResponder() const override { return true; }

    UILabel* headerLabel() const { return m_headerLabel.get(); }
    EmojiLabel* contentLabel() const { return m_contentLabel.get(); }
    UIImageView* bubbleImage() const { return m_bubbleImage.get(); }
    UIImageView* avatar() const { return m_avatar.get(); }
    UILabel* usernameLabel() const { return m_usernameLabel.get(); }
    UIActivityIndicatorView* activityView() const { return m_activityView.get(); }
    UIImageView* warningView() const { return m_warningView.get(); }

protected:
    // The common layout; each kind calls it first and lays out its bubble after.
    virtual void setupInternalData();
    // Where the bubble's top line is: below the header when there is one.
    double bubbleTop() const;
    void removeLeftoverPicture();
    bool isMine() const;
    // A bubble picture, stretched between its rounded corners and its tail.
    static std::shared_ptr<UIImage> bubbleImageNamed(const char* name);

    std::shared_ptr<UILabel> m_headerLabel;
    std::shared_ptr<EmojiLabel> m_contentLabel;
    std::shared_ptr<UIImageView> m_bubbleImage;
    std::shared_ptr<UIImageView> m_avatar;
    std::shared_ptr<UILabel> m_usernameLabel;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
    std::shared_ptr<UIImageView> m_warningView;

private:
    void makeSendMarks();
    void layoutSendState();
    void layoutNickName(double y);

    bool m_isShowNickName = false;
    std::shared_ptr<NSBubbleDataInternal> m_dataInternal;
    std::weak_ptr<UIBubbleTableViewDelegate> m_delegate;
    std::optional<NSIndexPath> m_indexPath;
};
