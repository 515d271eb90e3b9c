#pragma once

#include "base/model/ListInfo.h"
#include "platform/ui/UITableViewCell.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class UILabel;
class VLWebImageView;

class VLRankTableViewCellDelegate {
public:
    virtual ~VLRankTableViewCellDelegate() = default;
    virtual void didSelectButton(const std::shared_ptr<ListInfo>& info) = 0;
};

// A user's five top fans: one large avatar and four small ones beside it,
// each with its name below; a place without a fan reads "虚位以待" and
// ignores taps.
class VLRankTableViewCell : public UITableViewCell {
public:
    static constexpr long kPlaces = 5;
    static constexpr long kFirstTag = 74;
    static constexpr const char* kEmptyPlace = "虚位以待";

    VLRankTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The row's height for a screen width: the large avatar with 15 above and 29 below.
    static double cellHeight(double screenWidth);

    void setContent(const std::vector<std::shared_ptr<ListInfo>>& list);
    void setDelegate(std::weak_ptr<VLRankTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const std::shared_ptr<VLWebImageView>& avatar(long place) const {
        return m_avatars[static_cast<size_t>(place)];
    }
    const std::shared_ptr<UILabel>& caption(long place) const {
        return m_captions[static_cast<size_t>(place)];
    }

private:
    void imageClick(long tag);

    std::array<std::shared_ptr<VLWebImageView>, kPlaces> m_avatars;
    std::array<std::shared_ptr<UILabel>, kPlaces> m_captions;
    std::vector<std::shared_ptr<ListInfo>> m_list;
    std::weak_ptr<VLRankTableViewCellDelegate> m_delegate;
};
