#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>

class MessageInfo;
class UILabel;
class UIScrollView;
class VLWebImageView;

// One group message a member received: the sender's picture and name over
// the text in a bubble that grows with it. The picture and the name open the
// sender's home page. It asks the service for nothing.
class VLFamilyGroupMessageViewController : public BaseViewController {
public:
    explicit VLFamilyGroupMessageViewController(std::shared_ptr<MessageInfo> messageInfo);

    void viewDidLoad() override;
    void gotoHomePage();

    const std::shared_ptr<MessageInfo>& messageInfo() const { return m_messageInfo; }
    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UILabel>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<UIView>& bubbleView() const { return m_bubbleView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

private:
    void addTapOpeningHomePage(UIView& view);

    std::shared_ptr<MessageInfo> m_messageInfo;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UIView> m_bubbleView;
    std::shared_ptr<UILabel> m_messageLabel;
};
