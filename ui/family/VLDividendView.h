#pragma once

#include "platform/ui/UIToolbar.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UILabel;
class UITextField;
class VLDividendView;
class VLImageLabel;

// Who hears the card's "确定", with the amounts typed.
class VLDividendViewDelegate {
public:
    virtual ~VLDividendViewDelegate() = default;
    virtual void confirmBtnClick(VLDividendView& view, int64_t qc, int64_t shell) = 0;
};

// The card on which the leader types the coins and shells one member is to
// get from the family's pool, over the pool's remainders. Each field always
// holds a whole number of zero or more; the card neither checks the amounts
// nor closes itself. It sets its own height from the width it is given, and
// rises by 100 points while the keyboard is up. Main thread.
class VLDividendView : public UIToolbar {
public:
    static constexpr double kKeyboardLift = 100;
    static constexpr double kKeyboardSeconds = 0.35;

    VLDividendView(CGRect frame, const std::string& userName, int64_t qc, int64_t shell);
    ~VLDividendView() override;

    std::shared_ptr<VLDividendViewDelegate> dividendViewDelegate() const {
        return m_dividendViewDelegate.lock();
    }
    void setDividendViewDelegate(std::weak_ptr<VLDividendViewDelegate> delegate) {
        m_dividendViewDelegate = std::move(delegate);
    }

    void confirmBtnClicked();
    void textDidChange(UITextField& field);
    // The text a field is left with after an edit: the absolute value of the
    // text's leading integer, in decimal ("-5" → "5", "007" → "7", "" → "0").
    static std::string normalisedAmount(const std::string& text);

    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UITextField>& qcNumField() const { return m_qcNumField; }
    const std::shared_ptr<UITextField>& shellNumField() const { return m_shellNumField; }
    const std::shared_ptr<VLImageLabel>& qcTotalLabel() const { return m_qcTotalLabel; }
    const std::shared_ptr<VLImageLabel>& shellTotalLabel() const { return m_shellTotalLabel; }
    const std::shared_ptr<UIButton>& confirmButton() const { return m_confirmButton; }

private:
    double addHeader(double width);
    std::shared_ptr<UITextField> addAmountField(double y, const char* iconName);
    double addTotals(double y);
    void addLine(double y, double width);
    void observeKeyboard();

    std::string m_userName;
    int64_t m_qc = 0;
    int64_t m_shell = 0;
    std::weak_ptr<VLDividendViewDelegate> m_dividendViewDelegate;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UITextField> m_qcNumField;
    std::shared_ptr<UITextField> m_shellNumField;
    std::shared_ptr<VLImageLabel> m_qcTotalLabel;
    std::shared_ptr<VLImageLabel> m_shellTotalLabel;
    std::shared_ptr<UIButton> m_confirmButton;
};
