#pragma once

#include "ui/live/VLLiveRoomBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class RichTextLabel;
class UIImageView;
class UILabel;
class VLMicOrderInfo;
class VLWebImageView;

// A row of the microphone queue: the first line (the singer's remaining
// time and the user's own place), the singer on the microphone with the
// playing animation, or a queued singer with their number.
class VLLiveRoomMicSortCell : public VLLiveRoomBaseTableViewCell {
public:
    enum CellType : int { kHeadCell = 0, kSingerCell = 1, kQueuedCell = 2 };

    VLLiveRoomMicSortCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeightWithType(int cellType);
    static std::string convertSecondToString(int64_t seconds);
    // The first line's words on the user's place: 0 and below mean not queued.
    static std::string buildOrderTitleWithOrder(int64_t order);

    using VLLiveRoomBaseTableViewCell::updateCellWithData;
    // Type 0 takes a nlohmann::json {"time", "order"} or nothing; types 1 and
    // 2 a std::shared_ptr<VLMicOrderInfo>.
    void updateCellWithData(const std::any& data, int cellType, const std::string& orderString);
    void layoutSubviews() override;

    int cellType() const { return m_cellType; }
    int64_t timeOnMic() const { return m_timeOnMic; }
    std::shared_ptr<VLMicOrderInfo> micOrderInfo() const { return m_micOrderInfo.lock(); }
    const std::shared_ptr<UILabel>& downMicTimeLabel() const { return m_downMicTimeLabel; }
    const std::shared_ptr<RichTextLabel>& sortLabel() const { return m_sortLabel; }
    const std::shared_ptr<UIImageView>& sortImageView() const { return m_sortImageView; }
    const std::shared_ptr<UILabel>& sortNumLabel() const { return m_sortNumLabel; }
    const std::shared_ptr<VLWebImageView>& userImageView() const { return m_userImageView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UILabel>& songNameLabel() const { return m_songNameLabel; }

private:
    void initViews();
    void hideAll();
    void showHead(const std::any& data);
    void showEntry(const std::any& data);

    int m_cellType = kHeadCell;
    std::shared_ptr<UILabel> m_downMicTimeLabel;
    std::shared_ptr<RichTextLabel> m_sortLabel;
    std::shared_ptr<UIImageView> m_sortImageView;
    std::shared_ptr<UILabel> m_sortNumLabel;
    std::shared_ptr<VLWebImageView> m_userImageView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UILabel> m_songNameLabel;
    int64_t m_timeOnMic = 0;
    std::weak_ptr<VLMicOrderInfo> m_micOrderInfo;
};
