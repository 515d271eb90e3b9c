#pragma once

#include "platform/ui/UIScrollView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIImage;
class UIImageView;
class UILabel;

namespace platform {

// The pickers' grid of square thumbnails, four to a row; a tap on one reports
// its index, and chosen ones carry a blue mark.
class PictureGridView : public UIScrollView {
public:
    static constexpr int kColumns = 4;
    static constexpr double kGap = 2;
    static constexpr const char* kEmptyText = "相册中没有照片";

    PictureGridView(CGRect frame, std::vector<std::string> paths);

    size_t count() const { return m_paths.size(); }
    // The note an empty album shows; none when there are pictures.
    const std::shared_ptr<UILabel>& emptyNote() const { return m_emptyNote; }
    const std::string& pathAt(size_t index) const { return m_paths[index]; }
    std::shared_ptr<UIImage> pictureAt(size_t index) const;
    void setMarked(size_t index, bool marked);
    // Where a thumbnail sits, in the grid's content coordinates.
    CGRect cellRect(size_t index) const;

    std::function<void(size_t index)> onTap;

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void tapped(CGPoint point);
    void addEmptyNote();

    std::vector<std::string> m_paths;
    std::vector<std::shared_ptr<UIImageView>> m_cells;
    std::vector<std::shared_ptr<UIView>> m_marks;
    std::shared_ptr<UILabel> m_emptyNote;
    bool m_tapInstalled = false;
};

} // namespace platform
