#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>

class UILabel;
class VLImageLabel;
class VLWebImageView;

// The grey box at the top of the recharge and exchange screens: the user's
// photo and nickname, and the coin and shell balances, each a number with its
// coin or shell picture after it. The screens fill the numbers themselves.
class VLWalletBalanceBox : public UIView {
public:
    static constexpr double kHeight = 100;

    explicit VLWalletBalanceBox(CGRect frame);

    void setCoins(const std::string& text);
    void setShells(const std::string& text);
    // The shell balance as shown, which the exchange checks against.
    std::string shellText() const;

    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<VLImageLabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<VLImageLabel>& shellLabel() const { return m_shellLabel; }

    // The box's own look, which the exchange screen gives its second box too.
    static void applyBoxLook(UIView& box);

private:
    std::shared_ptr<VLImageLabel> addBalanceRow(double y, const std::string& title, const char* picture);

    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<VLImageLabel> m_coinLabel;
    std::shared_ptr<VLImageLabel> m_shellLabel;
};
