#pragma once

#include "platform/ui/UITableViewHeaderFooterView.h"
#include "ui/gifts/VLFansContributeTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>

// The viewer's own place above a work's fan ranking, laid out as a fan row
// on a shadowed header. Outside the first hundred (place −1) the place reads
// "百名开外"; so does the spending when the viewer is not among the fans listed.
class VLSendGiftHeadView : public UITableViewHeaderFooterView {
public:
    static constexpr double kHeight = 80;
    static constexpr const char* kOutsideTheHundred = "百名开外";

    explicit VLSendGiftHeadView(CGRect frame);

    // The own entry ("ph" the place) and what the viewer spent, −1 for unknown.
    void updateHeadData(const nlohmann::json& own, int64_t costValue);

    const VLFansContributeTableViewCell::FanViews& views() const { return m_views; }

private:
    VLFansContributeTableViewCell::FanViews m_views;
};
