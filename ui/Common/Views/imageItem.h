#pragma once

#include "platform/ui/UIView.h"

#include <memory>

class UIButton;
class UIImage;

class ImageItemDelegate {
public:
    virtual ~ImageItemDelegate() = default;
    virtual void reLoad(long count) = 0;
    virtual void moveAnimation(long count) = 0;
    virtual void imageSelected(long count) = 0;
    virtual void imageSelectClick(long count) = 0;
};

// One thumbnail of the picture picker: the picture in a frame with a close
// button at its top right. Its countItem (and tag) is its rank from the
// newest picture, 1 for the newest.
class imageItem : public UIView {
public:
    static constexpr double kSlotWidth = 80;

    imageItem(std::shared_ptr<UIImage> image, CGRect frame, long count);

    long countItem() const { return m_countItem; }
    void setCountItem(long count) { m_countItem = count; }
    void setDelegate(std::weak_ptr<ImageItemDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<UIButton>& thumbnailButton() const { return m_thumbnailButton; }
    const std::shared_ptr<UIButton>& closeButton() const { return m_closeButton; }

private:
    void onImageSelect();
    void buttonClicked();

    long m_countItem = 0;
    std::weak_ptr<ImageItemDelegate> m_delegate;
    std::shared_ptr<UIButton> m_thumbnailButton;
    std::shared_ptr<UIButton> m_closeButton;
};
