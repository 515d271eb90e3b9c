#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UIAlertView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UIActivityIndicatorView;
class UIImageView;
class UIView;

// The one front through which every screen tells the user something: tip,
// choice and text-entry alerts, the loading picture, a small activity
// indicator and the HUD messages. At most one choice completion and one text
// completion are pending at a time; an alert of a kind whose completion is
// pending is not shown, so a user never answers two of them at once. The HUD
// itself belongs to the UI kit above this layer, which installs it as the
// Presenter; without one the messages are only recorded. Main thread.
class VLAlertView : public UIAlertViewDelegate {
public:
    using ChoiceCompletion = std::function<void(long buttonIndex)>;
    using TextCompletion = std::function<void(const std::string& text)>;

    // What the HUD methods reach, and where the network state comes from.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void showLoadingHUD(const std::optional<std::string>& text) = 0;
        virtual void showLoadingHUDInView(const std::optional<std::string>& text,
                                          const std::shared_ptr<UIView>& view) = 0;
        virtual void showLoadingModelHUD(const std::optional<std::string>& text) = 0;
        virtual void showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect) = 0;
        // Success, error and text messages look the same.
        virtual void showTextHUD(const std::string& text) = 0;
        virtual void dismissHUD(bool animated) = 0;
        virtual int currentReachabilityStatus() = 0;
    };

    struct Shown {
        enum class Kind { ErrorHUD, TipAlert };
        Kind kind;
        std::string text;
        bool operator==(const Shown&) const = default;
    };

    static VLAlertView& shareAlertView();

    void showTipAlert(const std::string& message);
    // The methods keeping a completion answer whether the alert was shown.
    bool showTipAlert(const std::string& message, ChoiceCompletion completion);
    bool showChoiceAlert(const std::string& message, ChoiceCompletion completion);
    bool showChoiceAlert(const std::string& message, const std::string& doneTitle, ChoiceCompletion completion);
    bool showChoiceAlert(const std::string& message, const std::string& title, const std::string& doneTitle,
                         ChoiceCompletion completion);
    // Alerts without a cancel button: the first title is index 0.
    bool showChoiceAlertWithButtons(const std::string& message, const std::string& button1Title,
                                    const std::string& button2Title, ChoiceCompletion completion);
    bool showChoiceAlertWithTitle(const std::string& message, const std::string& title,
                                  const std::string& button1Title, const std::string& button2Title,
                                  ChoiceCompletion completion);
    bool showChoiceAlertWithButtons(const std::string& message, const std::string& button1Title,
                                    const std::string& button2Title, const std::string& button3Title,
                                    ChoiceCompletion completion);

    // A one-line text entry pre-filled with defaultText; "取消" drops the completion.
    bool showTextFiledAlert(const std::string& prompt, const std::string& defaultText, TextCompletion completion);
    bool showTextFiledAlert(const std::string& prompt, const std::string& doneTitle, const std::string& defaultText,
                            TextCompletion completion);

    void showLoadingPageInView(const std::shared_ptr<UIView>& view);
    void hideLoadingPage();
    void showActivityIndicatorViewInView(const std::shared_ptr<UIView>& view);
    void showActivityIndicatorViewInView(const std::shared_ptr<UIView>& view, CGPoint center);
    void removeActivityIndicatorView();

    static void showLoadingHUD(const std::optional<std::string>& text);
    static void showLoadingHUD(const std::optional<std::string>& text, const std::shared_ptr<UIView>& view);
    static void showLoadingModelHUD(const std::optional<std::string>& text);
    static void showLoadingModelHUD(const std::optional<std::string>& text, CGRect rect);
    static void showSuccessHUD(const std::string& text);
    static void showErrorHUD(const std::string& text);
    static void showTextHUD(const std::string& text);
    static void dismiss();
    static void dismissWithAnimated(bool animated);
    static void showFetchError();

    void clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

    bool hasPendingChoice() const { return static_cast<bool>(m_choiceCompletion); }
    bool hasPendingText() const { return static_cast<bool>(m_textCompletion); }
    const std::shared_ptr<UIImageView>& lodingImageView() const { return m_lodingImageView; }
    const std::shared_ptr<UIActivityIndicatorView>& activityView() const { return m_activityView; }

    static void setPresenter(std::shared_ptr<Presenter> presenter);

    // What was shown since the last reset, in order.
    static std::vector<Shown> shownForTesting();
    static int dismissCountForTesting();
    // Forgets the records and the pending completions, and takes the
    // loading picture and indicator out of their views.
    static void resetForTesting();

    VLAlertView();
    ~VLAlertView() override;

private:
    bool showChoice(const std::string& title, const std::string& message, const std::string& cancelTitle,
                    const std::vector<std::string>& otherTitles, ChoiceCompletion completion);
    static std::shared_ptr<VLAlertView> sharedPointer();
    static void record(Shown::Kind kind, const std::string& text);

    ChoiceCompletion m_choiceCompletion;
    TextCompletion m_textCompletion;
    std::shared_ptr<UIImageView> m_lodingImageView;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
};
