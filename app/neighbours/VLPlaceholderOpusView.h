/*
 * Declares a view that accepts a work in four forms and shows each the same way. Every update
 * replaces both title and cover, so a reused view does not mix two works.
 */
#pragma once

#include "app/neighbours/IVLOpusView.h"
#include "platform/ui/UIView.h"

#include <memory>
#include <string>

// Forward declarations are enough here, as the header only holds shared pointers to these classes.
class UILabel;
class VLWebImageView;

// Stands for a work's summary box: the cover on the left and the title
// beside it.
class VLPlaceholderOpusView : public UIView, public IVLOpusView {
public:
    explicit VLPlaceholderOpusView(CGRect frame);

    void updateWithData(const nlohmann::json& data) override;
    void updateWithOpusInfo(const std::shared_ptr<OpusInfo>& info) override;
    void updateWithFamilyDynamicInfo(const std::shared_ptr<VLFamilyDynamicInfo>& info) override;
    void updateWithFriendDynamic(const std::shared_ptr<FriendsDynamicInfo>& info) override;

    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    void layoutSubviews() override;

private:
    // All four update methods end here.
    void show(const std::string& title, const std::string& cover);

    std::shared_ptr<VLWebImageView> m_coverView;
    std::shared_ptr<UILabel> m_titleLabel;
};
