#pragma once

#include "platform/ui/UITableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLImageLabel;
class VLMoreRankInfo;
class VLWebImageView;

// A user's row in a full ranking: the place on a coloured circle on a line
// that runs through the whole list, the round picture, the name, the wealth
// or popularity level and the value the list is ranked by, with a coin for
// the lists counted in coins. The first row's line reaches far above the
// row and the last one's far below, so no gap shows when the list is pulled
// past its ends.
class VLMoreRankTableViewCell : public UITableViewCell {
public:
    static constexpr double kHeight = 85;
    static constexpr const char* kReuseIdentifier = "cellIdentify";

    // What a row shows, read from one entry of a list.
    struct Content {
        int64_t rank = 0;
        std::string avatarUrl;
        std::string username;
        int64_t level = 0;
        std::string coin;
        bool isWealth = false;
    };

    explicit VLMoreRankTableViewCell(const std::string& reuseIdentifier);

    // The title of a ranking by its kind; "榜单" for a kind it does not name.
    static std::string titleForRankType(int32_t rankType);
    // The readers of the three entry shapes: a user's fans, a wealth or
    // popularity board, a family's seven days.
    static Content fansListContent(const nlohmann::json& entry);
    static Content boardContent(const nlohmann::json& entry, bool isWealth);
    static Content lastSevenDayContent(const VLMoreRankInfo& info, bool isWealth);

    void setFansListContent(const nlohmann::json& entry);
    void setContent(const nlohmann::json& entry, bool isWealth);
    void setLastSevenDayDataWithMoreRankInfo(const std::shared_ptr<VLMoreRankInfo>& info, bool isWealth);
    void updateCellWithRank(const Content& content);

    int64_t totalNumOfCells() const { return m_totalNumOfCells; }
    void setTotalNumOfCells(int64_t count) { m_totalNumOfCells = count; }

    const std::shared_ptr<UIView>& lineView() const { return m_lineView; }
    const std::shared_ptr<UILabel>& rankLabel() const { return m_rankLabel; }
    const std::shared_ptr<VLWebImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<VLImageLabel>& levelImageLabel() const { return m_levelImageLabel; }
    const std::shared_ptr<UILabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<UIImageView>& coinImageView() const { return m_coinImageView; }

private:
    void placeTimeline(int64_t rank);
    void placeCoin(bool isWealth);

    std::shared_ptr<UIView> m_lineView;
    std::shared_ptr<UILabel> m_rankLabel;
    std::shared_ptr<VLWebImageView> m_avatar;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<VLImageLabel> m_levelImageLabel;
    std::shared_ptr<UILabel> m_coinLabel;
    std::shared_ptr<UIImageView> m_coinImageView;
    int64_t m_totalNumOfCells = 0;
};
