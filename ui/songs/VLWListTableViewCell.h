#pragma once

#include "base/model/ListInfo.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>

class UILabel;
class VLWebImageView;
class VLWListTableViewCell;

class WListDelegate {
public:
    virtual ~WListDelegate() = default;
    // isLeftItem: the left board of the row was tapped, else the right one.
    virtual void didSelectLeftInfo(VLWListTableViewCell& cell, bool isLeftItem) = 0;
};

// Two boards side by side, each a picture with its name under it; the
// right half stays empty when the row has one board only.
class VLWListTableViewCell : public UITableViewCell {
public:
    static constexpr long kLeftImageTag = 1032;

    VLWListTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<WListDelegate> delegate) { m_delegate = std::move(delegate); }
    void setLeftListInfo(const std::shared_ptr<ListInfo>& left, const std::shared_ptr<ListInfo>& right);

    const std::shared_ptr<VLWebImageView>& leftImageView() const { return m_leftImageView; }
    const std::shared_ptr<VLWebImageView>& rightImageView() const { return m_rightImageView; }
    const std::shared_ptr<UILabel>& leftTitleLabel() const { return m_LefttitleLabel; }
    const std::shared_ptr<UILabel>& rightTitleLabel() const { return m_rightTitleLabel; }

    // A row's height for a screen width.
    static double heightForWidth(double width) { return (width - 20) * 0.25 + 25; }

private:
    void initViews();
    void imageViewClick(long tag);
    static void show(VLWebImageView& image, UILabel& label, const ListInfo& info);

    std::shared_ptr<VLWebImageView> m_leftImageView;
    std::shared_ptr<VLWebImageView> m_rightImageView;
    std::shared_ptr<UILabel> m_LefttitleLabel;
    std::shared_ptr<UILabel> m_rightTitleLabel;
    std::weak_ptr<WListDelegate> m_delegate;
};
