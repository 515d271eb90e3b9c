#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The one front for tips and HUD messages. Until the UI kit puts real views
// behind it (a Presenter), it records what would be shown, so that every
// layer can report to the user and tests can read what the user was told.
// Main thread.
class VLAlertView {
public:
    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void dismissHUD(bool animated) = 0;
        virtual void showErrorHUD(const std::string& text) = 0;
        virtual void showTipAlert(const std::string& text) = 0;
    };

    struct Shown {
        enum class Kind { ErrorHUD, TipAlert };
        Kind kind;
        std::string text;
        bool operator==(const Shown&) const = default;
    };

    static void dismissWithAnimated(bool animated);
    static void dismiss();
    static void showErrorHUD(const std::string& text);
    static VLAlertView& shareAlertView();
    void showTipAlert(const std::string& text);

    static void setPresenter(std::shared_ptr<Presenter> presenter);

    // What was shown since the last reset, in order.
    static std::vector<Shown> shownForTesting();
    static int dismissCountForTesting();
    static void resetForTesting();

private:
    VLAlertView() = default;
    static void record(Shown::Kind kind, const std::string& text);
};
