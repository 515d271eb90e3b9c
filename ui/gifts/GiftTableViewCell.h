#pragma once

#include "platform/ui/UITableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

class UIImageView;
class VLWebImageView;

// An older five-avatar row of fans on a framed background, sized for the
// screen width; the gift page shows its fans with VLRankTableViewCell.
class GiftTableViewCell : public UITableViewCell {
public:
    GiftTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The first five entries' "HEAD_PIC_PATH" pictures, in order; the rest are passed over.
    void updateUIWithArray(const std::vector<nlohmann::json>& list);

    const std::vector<std::shared_ptr<VLWebImageView>>& avatarArray() const { return m_avatarArray; }

private:
    std::shared_ptr<UIImageView> m_background;
    std::vector<std::shared_ptr<VLWebImageView>> m_avatarArray;
};
