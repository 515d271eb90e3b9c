#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLFamilyInfo;
class VLLabelEdgeInsets;
class VLWebImageView;

// A family found or recommended by the search: its picture, name and number,
// member and work counts and level with the level's emblem, and for
// recommendations its introduction in a framed block below.
class VLFamilySearchTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kPlainHeight = 120;
    static constexpr const char* kNoIntro = "暂无简介";

    VLFamilySearchTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier,
                                bool showIntroLabel);

    // The row's height for an introduction (already decoded).
    static double heightWithIntro(const std::string& intro, bool showIntro);
    void updateCellWithData(const std::shared_ptr<VLFamilyInfo>& family);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    // Hides or shows the introduction block, making it when the cell was made without.
    void setHideIntroLabel(bool hide);

    bool showIntro() const { return m_showIntro; }
    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& familyNameLabel() const { return m_familyNameLabel; }
    const std::shared_ptr<UILabel>& memberCountLabel() const { return m_memberCountLabel; }
    const std::shared_ptr<UILabel>& opusCountLabel() const { return m_opusCountLabel; }
    const std::shared_ptr<UILabel>& familyGradeLabel() const { return m_familyGradeLabel; }
    const std::shared_ptr<UIImageView>& familyGradeImageView() const { return m_familyGradeImageView; }
    const std::shared_ptr<UILabel>& introTitleLabel() const { return m_introTitleLabel; }
    const std::shared_ptr<VLLabelEdgeInsets>& introLabel() const { return m_introLabel; }

private:
    void initSubViews();
    void makeIntroBlock();
    std::shared_ptr<UILabel> addLine(double y, uint32_t color);

    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_familyNameLabel;
    std::shared_ptr<UILabel> m_memberCountLabel;
    std::shared_ptr<UILabel> m_opusCountLabel;
    std::shared_ptr<UILabel> m_familyGradeLabel;
    std::shared_ptr<UIImageView> m_familyGradeImageView;
    std::shared_ptr<UILabel> m_introTitleLabel;
    std::shared_ptr<VLLabelEdgeInsets> m_introLabel;
    bool m_showIntro = false;
};
