#pragma once

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class UIImage;
class UIImageView;
class UILabel;

// Told when the label has placed its icon and text, so that an owner can size
// itself to the measured text.
class VLImageLabelDelegate {
public:
    virtual ~VLImageLabelDelegate() = default;
    virtual void layoutSubviewsDidFinished() = 0;
};

// A one-line text with an icon before or after it, the pair aligned left (0),
// centred (1) or right (2) in the view.
class VLImageLabel : public UIView {
public:
    explicit VLImageLabel(CGRect frame = CGRectZero);

    void setImage(std::shared_ptr<UIImage> image);
    void setImage(std::shared_ptr<UIImage> image, CGSize size);
    void setImageHide(bool hidden);
    void setImageOnLeft(bool onLeft);
    // A missing text is ignored.
    void setTitle(const std::optional<std::string>& title);
    void setTitleWithInt(long value);
    void setFont(const UIFont& font);
    void setTitleColor(const UIColor& color);
    void setSpaceBetweenImgAndTitle(long space);
    void setAlignment(int32_t alignment);
    double spaceBetweenImageAndTitle() const { return static_cast<double>(m_spaceBetweenImgAndTitle); }
    void setDelegate(std::weak_ptr<VLImageLabelDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<UIImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }

    void layoutSubviews() override;

private:
    double measuredTextWidth() const;

    long m_spaceBetweenImgAndTitle = 5;
    bool m_bImageOnLeft = true;
    int32_t m_alignment = 0;
    double m_imageViewWidth = 0;
    double m_imageViewHeight = 0;
    std::shared_ptr<UIImageView> m_imgView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::weak_ptr<VLImageLabelDelegate> m_delegate;
};
