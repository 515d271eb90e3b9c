#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>

class UIImageView;
class UILabel;
class VLImageLabel;
class VLWebImageView;

// One of a song's top works: its rank, the singer's picture, name with
// family badge and popularity level, the play count and a play icon. A tap
// on the picture opens the singer's home page.
class VLMusicInfoTableViewCell : public VLBaseTableViewCell {
public:
    VLMusicInfoTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double getHeight() { return 87; }

    // A work as the service sent it, read as every record reads the service's dictionaries.
    void updateCellWithData(const nlohmann::json& data);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    void setPathIndex(long index);
    void avatarClick();

    const std::shared_ptr<UILabel>& numLabel() const { return m_numLabel; }
    const std::shared_ptr<VLWebImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<UIView>& usernameLabel() const { return m_usernameLabel; }
    const std::shared_ptr<VLImageLabel>& levelLabel() const { return m_levelLabel; }
    const std::shared_ptr<UILabel>& playCountLabel() const { return m_playCountLabel; }

private:
    void initViews();

    std::shared_ptr<UILabel> m_numLabel;
    std::shared_ptr<UIView> m_singerBackgorundView;
    std::shared_ptr<VLWebImageView> m_avatarImageView;
    std::shared_ptr<UIView> m_usernameLabel;
    std::shared_ptr<VLImageLabel> m_levelLabel;
    std::shared_ptr<UILabel> m_playCountLabel;
    std::shared_ptr<UIImageView> m_playImageView;
    nlohmann::json m_curData;
};
