// The pay server's answer to a receipt verification, any text: a credit only
// for an answer whose status reads 0, a refusal only with the status the
// server sent, and anything else an error that keeps the purchase.
#include "base/category/NSJSONSerialization.h"
#include "http/recharge/VLHTTPRechargeModel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const NSErrorPtr error = VLHTTPRechargeModel::receiptAnswerError(reply);
    const auto parsed = NSJSONSerialization::ObjectWithString(reply);
    const nlohmann::json answer = parsed.value.value_or(nlohmann::json());
    const int64_t status = VLHTTPBaseModel::integerOf(answer, "status", -1);
    if (!error && (parsed.error || status != 0))
        std::abort();
    if (error && VLHTTPBaseModel::carriesServerStatus(error) && error->code != status)
        std::abort();
    return 0;
}
