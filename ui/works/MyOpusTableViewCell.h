#pragma once

#include "base/model/MyOpusInfo.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

// One saved take: its name (with the video mark), the day it was saved, its
// score when it has a song, and the button that uploads it or, once
// uploaded, shares it.
class MyOpusTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "tableViewCellIdentify";
    static constexpr double kHeight = 60;

    MyOpusTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setOpusInfo(const std::shared_ptr<MyOpusInfo>& opus);
    const std::shared_ptr<MyOpusInfo>& opusInfo() const { return m_opusInfo; }

    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UIImageView>& videoMarkView() const { return m_videoMarkView; }
    const std::shared_ptr<UILabel>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<UILabel>& pointsLabel() const { return m_pointsLabel; }
    const std::shared_ptr<UIButton>& doneButton() const { return m_doneButton; }

private:
    void buildViews();

    std::shared_ptr<MyOpusInfo> m_opusInfo;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UIImageView> m_videoMarkView;
    std::shared_ptr<UILabel> m_dateLabel;
    std::shared_ptr<UILabel> m_pointsLabel;
    std::shared_ptr<UIButton> m_doneButton;
};
