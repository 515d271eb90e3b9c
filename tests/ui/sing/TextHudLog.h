#pragma once

#include "base/alert/VLAlertView.h"

#include <string>
#include <vector>

// Keeps every text HUD the shared alert shows, loading ones included, in
// order, and whether a loading one is still up.
class TextHudLog : public VLAlertView::Presenter {
public:
    void showLoadingHUD(const std::optional<std::string>& text) override {
        texts.push_back(text.value_or(""));
        loading = true;
    }
    void showLoadingHUDInView(const std::optional<std::string>& text,
                              const std::shared_ptr<UIView>&) override {
        showLoadingHUD(text);
    }
    void showLoadingModelHUD(const std::optional<std::string>&) override { loading = true; }
    void showLoadingModelHUD(const std::optional<std::string>&, CGRect) override { loading = true; }
    void showTextHUD(const std::string& text) override {
        texts.push_back(text);
        loading = false;
    }
    void dismissHUD(bool) override { loading = false; }
    int currentReachabilityStatus() override { return 2; }
    std::vector<std::string> texts;
    bool loading = false;
};
