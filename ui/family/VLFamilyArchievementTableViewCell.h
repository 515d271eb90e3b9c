#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

class RichTextLabel;
class UIImageView;
class UILabel;
class VLImageLabel;

// The family's achievement card: the level emblem, the present level, how
// much fund the next level still needs and a bar towards it; for the leader a
// second part with the dividend left to share out in coins and shells. It
// shows what the service says and works out only the bar's fill.
class VLFamilyArchievementTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kMinimumProgress = 0.05;

    VLFamilyArchievementTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // The achievement record ("nick", "leave", "nextnick", "totalleave",
    // "level"), as a nlohmann::json object; anything else changes nothing.
    void updateCellWithData(const std::any& data) override;
    void setQc(int64_t qc, int64_t shell, bool isLeader);
    static double heightForCell(bool isLeader);
    // 1 - leave / totalleave within [0.05, 1]; 0.05 without a total.
    static double progressFor(const nlohmann::json& achievement);

    double progress() const { return m_progress; }

    void layoutSubviews() override;

    const std::shared_ptr<UIImageView>& badgeImageView() const { return m_badgeImageView; }
    const std::shared_ptr<RichTextLabel>& gradeLabel() const { return m_gradeLabel; }
    const std::shared_ptr<RichTextLabel>& insuffLabel() const { return m_insuffLabel; }
    const std::shared_ptr<UIImageView>& progressBgView() const { return m_progressBgView; }
    const std::shared_ptr<UIImageView>& progressFgView() const { return m_progressFgView; }
    const std::shared_ptr<UIImageView>& bgImageView() const { return m_bgImageView; }
    const std::shared_ptr<UIView>& seperatorLineView() const { return m_seperatorLineView; }
    const std::shared_ptr<UILabel>& dividendIntroLabel() const { return m_dividendIntroLabel; }
    const std::shared_ptr<VLImageLabel>& qcImageLabel() const { return m_qcImageLabel; }
    const std::shared_ptr<VLImageLabel>& shellImageLabel() const { return m_shellImageLabel; }

private:
    std::shared_ptr<RichTextLabel> makeLine(unsigned color, const std::string& placeholder);
    std::shared_ptr<VLImageLabel> makeAmount(const std::string& icon, int32_t alignment);
    void buildDividendPart();
    void setDividendHidden(bool hidden);
    void fitFill();

    std::shared_ptr<UIImageView> m_badgeImageView;
    std::shared_ptr<RichTextLabel> m_gradeLabel;
    std::shared_ptr<RichTextLabel> m_insuffLabel;
    std::shared_ptr<UIImageView> m_progressBgView;
    std::shared_ptr<UIImageView> m_progressFgView;
    std::shared_ptr<UIImageView> m_bgImageView;
    double m_progress = kMinimumProgress;
    std::shared_ptr<UIView> m_seperatorLineView;
    std::shared_ptr<UILabel> m_dividendIntroLabel;
    std::shared_ptr<VLImageLabel> m_qcImageLabel;
    std::shared_ptr<VLImageLabel> m_shellImageLabel;
};
