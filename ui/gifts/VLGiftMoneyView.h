#pragma once

#include "platform/ui/UIView.h"

#include <functional>
#include <memory>

class UIImageView;
class UILabel;

// The festive red envelope a user receives after sharing a work: during the
// festive period it asks the pay service for the day's envelope and shows its
// coins over the host view, or says that none are left today. Outside the
// period it does nothing. A tap on the overlay closes it. Main thread.
class VLGiftMoneyView : public UIView {
public:
    static constexpr const char* kLoadingText = "获取红包中...";
    static constexpr const char* kNoneLeftText = "今天的红包已领取光了，明天再来吧";

    static void appearInView(const std::shared_ptr<UIView>& view, bool animated);
    // As above; success runs after any answer of the service.
    static void appearInView(const std::shared_ptr<UIView>& view, bool animated,
                             std::function<void()> success);

    explicit VLGiftMoneyView(CGRect frame);

    const std::shared_ptr<UILabel>& coinLabel() const { return m_coinLabel; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }

private:
    static void showAmount(const std::shared_ptr<UIView>& view, int64_t amount);

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIImageView> m_backgroundImageView;
    std::shared_ptr<UILabel> m_coinLabel;
};
