/*
 * Decides what a failed request puts on screen and hands it to VLAlertView. A reply the service
 * judged enters through parseError, which settles a handful of statuses itself and asks
 * VLHTTPErrorTables about the rest by request kind. Screens that word a failure themselves use the
 * ErrorCode methods, which, except for the live room one, pass a fixed table number to tableText
 * and return its text. Requests without a judged reply go through parseLostReply or parseUnsent,
 * which share one installed probe. The table numbers written here must agree with those in
 * VLHTTPErrorTables.
 */
#include "http/VLHTTPErrorManager.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPErrorTables.h"
#include "http/VLHTTPLog.h"
#include "platform/foundation/NSNotificationCenter.h"

// Statuses named in the switch win over the tables. Kind 27 uses table 12, which has its own row
// for 202, yet a 202 arriving here shows the empty-data text; that row answers
// fmTransferErrorInfoWithErrorCode instead. A 500 for kind 22 passes the switch, reaches table 7
// and shows its try-later text.
void VLHTTPErrorManager::parseError(int64_t status, const std::optional<std::string>& domain, int urlType,
                                    const std::string& urlStr) {
    // Leaves before the dismiss below, so a silent request does not close a HUD that another
    // request put up.
    if (urlType == kSilentKind)
        return;
    // Runs for a 200 as well, and before any message goes up, so that it cannot take down the
    // message shown further on.
    VLAlertView::dismissWithAnimated(false);
    switch (status) {
    case 200:
        return;
    case 202:
    case 1003:
        VLAlertView::showErrorHUD("数据为空");
        return;
    case 503:
    case 1001:
        VLAlertView::showErrorHUD("系统错误，请稍后再试");
        return;
    // Several requests in flight may each come back with 1002. Those that find nobody logged in
    // stop here, without a second notice, logout or feedback.
    case 1002: {
        auto& login = LoginManager::defaultManager();
        if (!login.isLogin())
            return;
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
        login.logout();
        login.sendLoginErrorFeedbackWithUrlString(urlStr);
        return;
    }
    default:
        break;
    }
    auto message = VLHTTPErrorTables::messageFor(urlType, status, domain);
    if (message.show == VLHTTPErrorTables::Show::TipAlert)
        showTipAlertView(message.text);
    else if (message.show == VLHTTPErrorTables::Show::ErrorHUD && !message.text.empty())
        VLAlertView::showErrorHUD(message.text);
}

void VLHTTPErrorManager::parseHTTPError(const NSErrorPtr& error) {
    // A null error is accepted and logged as (null).
    VL_HTTP_LOG("数据获取失败, " + (error ? error->localizedDescription : std::string("(null)")));
}

namespace {

// Holds the one probe as a function-local static, returned by reference so that the setter can
// replace it. Until one is installed it is empty, and calling an empty std::function throws, which
// is why callers test it first.
VLHTTPErrorManager::LoadingHUDProbe& loadingHUDProbe() {
    static VLHTTPErrorManager::LoadingHUDProbe probe;
    return probe;
}

} // namespace

// The kind is tested first, so a silent request does not even ask the probe.
void VLHTTPErrorManager::parseLostReply(int urlType) {
    const auto& probe = loadingHUDProbe();
    if (urlType != kSilentKind && probe && probe())
        VLAlertView::showFetchError();
}

// Takes no kind, so a silent request that could not be sent closes the loading HUD too.
void VLHTTPErrorManager::parseUnsent() {
    const auto& probe = loadingHUDProbe();
    if (probe && probe())
        VLAlertView::dismiss();
}

// The new probe counts from the next call on. Installing an empty one brings back the state where
// no HUD is taken to be up.
void VLHTTPErrorManager::setLoadingHUDProbe(LoadingHUDProbe probe) {
    loadingHUDProbe() = std::move(probe);
}

void VLHTTPErrorManager::showTipAlertView(const std::string& text) {
    VLAlertView::dismiss();
    VLAlertView::shareAlertView().showTipAlert(text);
}

// Shared body of the table methods. It does not filter successes as parseError does: a 200 given
// to a table with a fallback row comes back as a failure text, so call it only for failures.
VLHTTPErrorManager::Text VLHTTPErrorManager::tableText(int table, int64_t code, const Text& domain) {
    auto message = VLHTTPErrorTables::tableMessage(table, code, domain);
    if (message.show == VLHTTPErrorTables::Show::TipAlert) {
        showTipAlertView(message.text);
        return std::nullopt;
    }
    // An empty text becomes nullopt, so a caller that gets a value always has something to show.
    if (message.show == VLHTTPErrorTables::Show::Nothing || message.text.empty())
        return std::nullopt;
    return message.text;
}

VLHTTPErrorManager::Text VLHTTPErrorManager::createFamilyErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(1, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::checkCreateFamilyErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(2, code, domain);
}

// Methods without a domain parameter belong to tables that hold only fixed texts, so passing
// nullopt loses nothing. Giving such a table a row with the server's text means adding the
// parameter here as well.
VLHTTPErrorManager::Text VLHTTPErrorManager::updateFMInfoErrorInfoWithErrorCode(int64_t code) {
    return tableText(3, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::ManageFmErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(4, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::applyAddFmErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(5, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::outFmErrorInfoWithErrorCode(int64_t code) {
    return tableText(6, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::deleteFamilyActErrorInfoWithErrorCode(int64_t code) {
    return tableText(7, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::addFmPostCommentErrorInfoWithErrorCode(int64_t code) {
    return tableText(8, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::deleteFmPostCommentErrorInfoWithErrorCode(int64_t code) {
    return tableText(9, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::familyPostErrorInfoWithErrorCode(int64_t code) {
    return tableText(10, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::recFamilyWorkErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(11, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::fmTransferErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(12, code, domain);
}

// Table 13 falls back to the server's text: 208 gives the fixed insufficient-balance text, while
// an unlisted 300 gives domain, or nullopt if that is missing or empty.
VLHTTPErrorManager::Text VLHTTPErrorManager::dividendErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(13, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::getFamilyGroupSendingErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(14, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::getFamilyDividendRecordErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(15, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::matchSignErrorInfoWithErrorCode(int64_t code) {
    return tableText(16, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::completeGetCoinErrorInfoWithErrorCode(int64_t code) {
    return tableText(17, code, std::nullopt);
}

// Table 18 also serves kinds 35 and 36 in parseError, so changing its rows changes those messages
// too.
VLHTTPErrorManager::Text VLHTTPErrorManager::getWorkInfoErrorInfoWithErrorCode(int64_t code) {
    return tableText(18, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::workOperateTransErrorInfoWithErrorCode(int64_t code) {
    return tableText(19, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::workOperateDeleteErrorInfoWithErrorCode(int64_t code) {
    return tableText(20, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::deleteActEventErrorWithErrorCode(int64_t code) {
    return tableText(21, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::addCommentErrorInfoWithErrorCode(int64_t code) {
    return tableText(22, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::addSubCommentErrorInfoWithErrorCode(int64_t code) {
    return tableText(23, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::deleteCommentErrorInfoWithErrorCode(int64_t code) {
    return tableText(24, code, std::nullopt);
}

// Table 25 keeps 301 and 302 silent through an empty text, so they give nullopt; other codes give
// the send-failed text.
VLHTTPErrorManager::Text VLHTTPErrorManager::sendMessageErrorInfoWithErrorCode(int64_t code) {
    return tableText(25, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::messageAddBlackErrorInfoWithErrorCode(int64_t code) {
    return tableText(26, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::messageCancelBlackErrorInfoWithErrorCode(int64_t code) {
    return tableText(27, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::messageCancelPermissionErrorInfoWithErrorCode(int64_t code) {
    return tableText(28, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::userGiftGivingErrorInfoWithErroCode(int64_t code) {
    return tableText(29, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::cgeErrorInfoWithErrorCode(int64_t code) {
    return tableText(30, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::getCgeqcbybkErrorInfoWithErrorCode(int64_t code) {
    return tableText(31, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::payAttErrorInfoWithErrorCode(int64_t code) {
    return tableText(32, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::cancelAttErrorInfoWithErrorCode(int64_t code) {
    return tableText(33, code, std::nullopt);
}

// Only 201 and 206 use domain; 202 and 203 have a fixed text, and other codes give nullopt.
VLHTTPErrorManager::Text VLHTTPErrorManager::getBatchFollowErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(34, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::registerErrorInfoWithErrorCode(int64_t code) {
    return tableText(35, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::getValidateCodeErrorInfoWithErrorCode(int64_t code) {
    return tableText(36, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::getUserBindPhoneErrorInfoWithErrorCode(int64_t code, const Text& domain) {
    return tableText(37, code, domain);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::changePwdKgeErrorInfoWithErrorCode(int64_t code) {
    return tableText(38, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::updateUserInfoErrorWithErrorCode(int64_t code) {
    return tableText(39, code, std::nullopt);
}

VLHTTPErrorManager::Text VLHTTPErrorManager::uploadWorkErrorInfoWithErrorCode(int64_t code) {
    return tableText(40, code, std::nullopt);
}

// The code plays no part. A missing and an empty text both give nullopt, as kind 87 shows nothing
// for them in parseError.
VLHTTPErrorManager::Text VLHTTPErrorManager::getLiveRoomErrorInfoWithErrorCode(int64_t, const Text& domain) {
    if (!domain || domain->empty())
        return std::nullopt;
    return domain;
}
