#include "base/alert/VLAlertView.h"

#include "base/Tools/VLLog.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<VLAlertView::Presenter> g_presenter;
std::vector<VLAlertView::Shown> g_shown;
int g_dismissals = 0;

std::shared_ptr<VLAlertView::Presenter> presenter() {
    std::lock_guard lock(g_mutex);
    return g_presenter;
}

} // namespace

void VLAlertView::dismissWithAnimated(bool animated) {
    {
        std::lock_guard lock(g_mutex);
        ++g_dismissals;
    }
    if (auto target = presenter())
        target->dismissHUD(animated);
}

void VLAlertView::dismiss() {
    dismissWithAnimated(true);
}

void VLAlertView::showErrorHUD(const std::string& text) {
    record(Shown::Kind::ErrorHUD, text);
    if (auto target = presenter())
        target->showErrorHUD(text);
}

VLAlertView& VLAlertView::shareAlertView() {
    static VLAlertView view;
    return view;
}

void VLAlertView::showTipAlert(const std::string& text) {
    record(Shown::Kind::TipAlert, text);
    if (auto target = presenter())
        target->showTipAlert(text);
}

void VLAlertView::setPresenter(std::shared_ptr<Presenter> presenter) {
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

std::vector<VLAlertView::Shown> VLAlertView::shownForTesting() {
    std::lock_guard lock(g_mutex);
    return g_shown;
}

int VLAlertView::dismissCountForTesting() {
    std::lock_guard lock(g_mutex);
    return g_dismissals;
}

void VLAlertView::resetForTesting() {
    std::lock_guard lock(g_mutex);
    g_shown.clear();
    g_dismissals = 0;
}

void VLAlertView::record(Shown::Kind kind, const std::string& text) {
    if (VLLog::shouldWriteLog())
        VLLog::writeLine(kind == Shown::Kind::ErrorHUD ? "VLAlertView::showErrorHUD" : "VLAlertView::showTipAlert",
                         __LINE__, text);
    std::lock_guard lock(g_mutex);
    g_shown.push_back({kind, text});
}
