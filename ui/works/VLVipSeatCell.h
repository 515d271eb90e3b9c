#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class UILabel;
class VLImageLabel;
class VLMessageTipView;

// One of the work's top gift givers in the play centre: the place, the
// giver's picture, name with family badge and wealth level, the coins spent,
// and the gift given last with its count.
class VLVipSeatCell : public VLBaseTableViewCell {
public:
    static constexpr int32_t kMaxGiftCount = 999;

    explicit VLVipSeatCell(const std::string& reuseIdentifier);

    static double getCellHeight() { return 65; }
    // Fills the row from a giver's entry; row counts from 0.
    void updateCellWithSeat(const nlohmann::json& data, int64_t row, bool isLastCell);

    const std::shared_ptr<UILabel>& indexLabel() const { return m_indexLabel; }
    const std::shared_ptr<UIImageView>& avatarImageView() const { return m_avatarImageView; }
    const std::shared_ptr<UIView>& usernameView() const { return m_usernameView; }
    const std::shared_ptr<VLImageLabel>& levelView() const { return m_levelView; }
    const std::shared_ptr<UILabel>& coinCountLabel() const { return m_coinCountLabel; }
    const std::shared_ptr<UIImageView>& giftImageView() const { return m_giftImageView; }
    const std::shared_ptr<VLMessageTipView>& giftCountView() const { return m_giftCountView; }

private:
    void initViews();

    std::shared_ptr<UILabel> m_indexLabel;
    std::shared_ptr<UIImageView> m_avatarImageView;
    std::shared_ptr<UIView> m_usernameView;
    std::shared_ptr<VLImageLabel> m_levelView;
    std::shared_ptr<UILabel> m_coinCountLabel;
    std::shared_ptr<UIImageView> m_giftImageView;
    std::shared_ptr<VLMessageTipView> m_giftCountView;
};
