#pragma once

#include "platform/ui/UITableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class UILabel;
class UIView;
class VLImageLabel;
class VLMultiImageView;
class VLWebImageView;

// One fan of a work's ranking, 80 high: avatar, name, level badges, place
// ("第 %ld 名") and what the fan spent ("消费 %ld"). The panel's own-entry
// header shares its layout.
class VLFansContributeTableViewCell : public UITableViewCell {
public:
    static constexpr double kHeight = 80;

    // The views of a fan row, made and laid out alike by the row and the header.
    struct FanViews {
        std::shared_ptr<VLWebImageView> avatar;
        std::shared_ptr<UILabel> name;
        std::shared_ptr<VLMultiImageView> badges;
        std::shared_ptr<UILabel> place;
        std::shared_ptr<VLImageLabel> cost;

        static FanViews makeIn(UIView& parent);
        void layout(double width, double height) const;
        // Avatar, name and badges of a ranking entry.
        void fillPerson(const nlohmann::json& entry) const;
    };

    static std::string placeText(int64_t place);
    static std::string costText(int64_t cost);

    VLFansContributeTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateTableViewCellWithFansDictionary(const nlohmann::json& fans);
    void layoutSubviews() override;

    const FanViews& views() const { return m_views; }

private:
    FanViews m_views;
};
