#pragma once

#include "base/alert/VLAlertView.h"

#include <string>
#include <vector>

// Keeps every text HUD the shared alert shows, loading ones included, in order.
class TextHudLog : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        texts.push_back(text.value_or(""));
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        texts.push_back(text.value_or(""));
    }
    void showLoadingModelHUD(const std::optional<std::string>&) override {}
    void showLoadingModelHUD(const std::optional<std::string>&, CGRect) override {}
    void showTextHUD(const std::string& text) override { texts.push_back(text); }
    void dismissHUD(bool) override {}
    int currentReachabilityStatus() override { return 2; }
    std::vector<std::string> texts;
};
