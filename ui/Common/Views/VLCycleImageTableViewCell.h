#pragma once

#include "platform/ui/UITableViewCell.h"
#include "ui/Common/Views/CycleScrollView.h"

#include <functional>
#include <memory>
#include <vector>

class ListInfo;
class UIButton;
class VLCycleImageTableViewCell;

class VLCycleImageTableViewCellDelegate {
public:
    virtual ~VLCycleImageTableViewCellDelegate() = default;
    virtual void cycleImageTableViewCellDelegate(VLCycleImageTableViewCell& cell,
                                                 const std::shared_ptr<ListInfo>& info) = 0;
};

// The banner at the top of the square's home list and the song library: it
// shows the banner list stored last at once, asks the service for a fresh
// one, stores it, and tells its delegate which entry was tapped.
class VLCycleImageTableViewCell : public UITableViewCell, public CycleScrollViewDelegate {
public:
    using InfoList = std::vector<std::shared_ptr<ListInfo>>;

    static constexpr double kHomeHeightRatio = 0.4;
    static constexpr double kMusicHeightRatio = 0.25;

    VLCycleImageTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLCycleImageTableViewCell() override;

    // The square's banner and the song library's banner.
    void loadHomeImageData();
    void loadMusicImageData();

    // Builds the banner from imageInfoArray, or gives it the new list.
    void initSubViews(double height, std::shared_ptr<UIImage> placeholder = nullptr);
    void addCloseButtonWithTarget(std::function<void()> action);
    void setScrollViewPlaceholderImage(std::shared_ptr<UIImage> placeholder);

    void setImageInfoArray(InfoList list) { m_imageInfoArray = std::move(list); }
    const InfoList& imageInfoArray() const { return m_imageInfoArray; }
    const std::shared_ptr<CycleScrollView>& ccScrollView() const { return m_ccScrollView; }
    const std::shared_ptr<UIButton>& closeButton() const { return m_closeButton; }
    void setCycleImageTableViewCellDelegate(std::weak_ptr<VLCycleImageTableViewCellDelegate> delegate) {
        m_cellDelegate = std::move(delegate);
    }

    void cycleScrollViewDelegateDidSelectImageView(CycleScrollView& banner, int32_t page) override;

private:
    void loadImageData(bool home);

    InfoList m_imageInfoArray;
    std::shared_ptr<CycleScrollView> m_ccScrollView;
    std::shared_ptr<UIButton> m_closeButton;
    std::weak_ptr<VLCycleImageTableViewCellDelegate> m_cellDelegate;
};
