#pragma once

#include "base/alert/VLAlertView.h"

// Puts the UI kit's HUD behind the alert front's HUD methods and answers its
// network question from the service client. The app installs it at start-up.
class VLAlertViewPresenter : public VLAlertView::Presenter {
public:
    static void install();

    void showLoadingHUD(const std::optional<std::string>& text) override;
    void showLoadingHUDInView(const std::optional<std::string>& text, const std::shared_ptr<UIView>& view) override;
    void showLoadingModelHUD(const std::optional<std::string>& text) override;
    void showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) override;
    void showTextHUD(const std::string& text) override;
    void dismissHUD(bool animated) override;
    int currentReachabilityStatus() override;
};
