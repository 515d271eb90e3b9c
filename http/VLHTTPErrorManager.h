#pragma once

#include "platform/foundation/NSError.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Turns a failed reply into what the user sees: a HUD, a tip alert or
// nothing, by status first and then by request kind; and ends the login when
// the service says the session expired. Main queue.
class VLHTTPErrorManager {
public:
    static constexpr int kSilentKind = 91;

    static void parseError(int64_t status, const std::optional<std::string>& domain, int urlType,
                           const std::string& urlStr);
    // Only logs; the screens decide what to show for transport failures.
    static void parseHTTPError(const NSErrorPtr& error);
    // A request of kind urlType that ended without a reply the service judged:
    // no connection, a reply cut off, not JSON or not the service's. A loading
    // HUD still up waits for an answer that will not come, and many screens
    // close theirs only on success, so the HUD gives way to the fetch error.
    // With no loading HUD up nothing is shown; the silent kind stays silent.
    static void parseLostReply(int urlType);
    // A request refused before it was sent (nobody logged in, no address):
    // as for the service's own "not logged in", a loading HUD still up goes
    // without a message of its own.
    static void parseUnsent();
    // Whether a loading HUD is up, asked of the HUD the app installs; without
    // one nothing is up.
    using LoadingHUDProbe = std::function<bool()>;
    static void setLoadingHUDProbe(LoadingHUDProbe probe);
    static void showTipAlertView(const std::string& text);

    using Text = std::optional<std::string>;
    // One method per message table, for screens that word a failure
    // themselves: the message for code, or nothing. A row that shows the
    // server's text in a tip alert shows it here and gives nothing.
    static Text createFamilyErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text checkCreateFamilyErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text updateFMInfoErrorInfoWithErrorCode(int64_t code);
    static Text ManageFmErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text applyAddFmErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text outFmErrorInfoWithErrorCode(int64_t code);
    static Text deleteFamilyActErrorInfoWithErrorCode(int64_t code);
    static Text addFmPostCommentErrorInfoWithErrorCode(int64_t code);
    static Text deleteFmPostCommentErrorInfoWithErrorCode(int64_t code);
    static Text familyPostErrorInfoWithErrorCode(int64_t code);
    static Text recFamilyWorkErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text fmTransferErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text dividendErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text getFamilyGroupSendingErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text getFamilyDividendRecordErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text matchSignErrorInfoWithErrorCode(int64_t code);
    static Text completeGetCoinErrorInfoWithErrorCode(int64_t code);
    static Text getWorkInfoErrorInfoWithErrorCode(int64_t code);
    static Text workOperateTransErrorInfoWithErrorCode(int64_t code);
    static Text workOperateDeleteErrorInfoWithErrorCode(int64_t code);
    static Text deleteActEventErrorWithErrorCode(int64_t code);
    static Text addCommentErrorInfoWithErrorCode(int64_t code);
    static Text addSubCommentErrorInfoWithErrorCode(int64_t code);
    static Text deleteCommentErrorInfoWithErrorCode(int64_t code);
    static Text sendMessageErrorInfoWithErrorCode(int64_t code);
    static Text messageAddBlackErrorInfoWithErrorCode(int64_t code);
    static Text messageCancelBlackErrorInfoWithErrorCode(int64_t code);
    static Text messageCancelPermissionErrorInfoWithErrorCode(int64_t code);
    static Text userGiftGivingErrorInfoWithErroCode(int64_t code);
    static Text cgeErrorInfoWithErrorCode(int64_t code);
    static Text getCgeqcbybkErrorInfoWithErrorCode(int64_t code);
    static Text payAttErrorInfoWithErrorCode(int64_t code);
    static Text cancelAttErrorInfoWithErrorCode(int64_t code);
    static Text getBatchFollowErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text registerErrorInfoWithErrorCode(int64_t code);
    static Text getValidateCodeErrorInfoWithErrorCode(int64_t code);
    static Text getUserBindPhoneErrorInfoWithErrorCode(int64_t code, const Text& domain);
    static Text changePwdKgeErrorInfoWithErrorCode(int64_t code);
    static Text updateUserInfoErrorWithErrorCode(int64_t code);
    static Text uploadWorkErrorInfoWithErrorCode(int64_t code);
    // The live room words its failures itself: always the server's text.
    static Text getLiveRoomErrorInfoWithErrorCode(int64_t code, const Text& domain);

private:
    static Text tableText(int table, int64_t code, const Text& domain);
};
