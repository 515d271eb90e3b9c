#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "app/neighbours/IOpusTableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;
class VLOpusView;

// A work on a personal home page's time-line: the time on the left beside a
// dot on a red vertical line, the work's summary with its counters and,
// under it, the introduction in a grey box with the delete button below.
// The screen decides whether the delete button shows and what it does.
class OpusTableViewCell : public VLBaseTableViewCell, public IOpusTableViewCell {
public:
    static constexpr const char* kEmptyIntro = "作者太懒，什么都没留下";
    static constexpr double kLineLeft = 40;
    static constexpr double kContentLeft = 80;
    static constexpr double kIntroFontSize = 13;

    OpusTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Fills the row with a work entry ("title", "pic", counters, "intro",
    // "tm" in milliseconds) at row index of count rows; nothing for a null
    // or empty entry.
    void updateUIWithData(const nlohmann::json& data, long currentIndex, long dataCount) override;

    // The height of an introduction's text in the row, at the screen's width.
    static double introHeight(const std::string& intro);
    // The time text of a "tm" in milliseconds (a number or its digits);
    // "" when it has three characters or fewer.
    static std::string timeTextOf(const nlohmann::json& data);

    const std::shared_ptr<UIButton>& deleteButton() const override { return m_deleteButton; }
    const std::shared_ptr<VLOpusView>& opusView() const { return m_opusView; }
    const std::shared_ptr<UIImageView>& introBGImg() const { return m_introBGImg; }
    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<UIView>& circleView() const { return m_circleView; }
    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<VLOpusView> m_opusView;
    std::shared_ptr<UIImageView> m_introBGImg;
    std::shared_ptr<UILabel> m_introLabel;
    std::shared_ptr<UIView> m_circleView;
    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UILabel> m_timeLabel;
    std::shared_ptr<UIButton> m_deleteButton;
    double m_introHeight = 0;
    bool m_isLastRow = false;
};
