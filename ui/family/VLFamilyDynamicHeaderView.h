#pragma once

#include "platform/ui/UITableViewHeaderFooterView.h"

#include <nlohmann/json.hpp>

#include <memory>

class UILabel;
class VLWebImageView;

// The viewer's own family above the families' feed: a title saying whether
// the viewer is in it or applying to it, its picture, name and level, and an
// arrow to its home.
class VLFamilyDynamicHeaderView : public UITableViewHeaderFooterView {
public:
    static constexpr double kHeight = 66;

    explicit VLFamilyDynamicHeaderView(const std::string& reuseIdentifier);

    // The reply's "myfamily": "id", "pic", "name", "level" and "status" (1 member, 0 applying).
    void updateWithData(const nlohmann::json& data);

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<VLWebImageView>& familyImageView() const { return m_familyImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& levelLabel() const { return m_levelLabel; }

private:
    void setupSubViews();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<VLWebImageView> m_familyImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_levelLabel;
};
