#pragma once

#include "http/VLHTTPBaseModel.h"
#include "http/urlutil/VLOtherUrlUtil.h"

#include <cstdint>
#include <string>

// The wallet on the pay server: remaining coins and shells, the exchange of
// shells, the customer identifier of a purchase, and the verification of a
// store receipt. Every verification is reported back to the pay server; the
// report is kept in the error log until the pay server has it, so that one
// not delivered (or cut off by the program's end) is sent at the next launch.
class VLHTTPRechargeModel : public VLHTTPBaseModel {
public:
    static constexpr int kRemainAssetKind = 68;
    static constexpr int kExchangeKind = 69;
    static constexpr int kStorePayType = 112;

    static VLHTTPRechargeModel& defaultModel();

    // Success receives the reply's "msg": "cuse" coins, "cubk" shells.
    void fetchRemainAsset(std::function<void(const nlohmann::json& msg)> success, Failure failure);
    void fetchExchangeQC(const std::string& shells, JsonSuccess success, Failure failure);
    void fetchCustomerIDqcnubs(int64_t coins, int64_t yuan, int64_t payType, JsonSuccess success, Failure failure);
    // Success receives the reply text; both blocks are required.
    void payFromAppStoreWithNum(const std::string& num, const std::string& receiptData,
                                const std::string& transactionid, const std::string& customerid,
                                TextSuccess success, Failure failure);
    // A verification's report waits at most this long for the requests under way when it is made.
    static constexpr double kReportPatience = 2.0;
    void rechargeFeedbackWithCId(const std::string& cid, const VLParameters& params, const std::string& status);

    // What the pay server's answer to a verification says: nothing for a
    // credit, its status and text for a refusal, an error that carries no
    // status for an answer that says neither (the purchase is kept then).
    static NSErrorPtr receiptAnswerError(const std::string& reply);

    // The receipt in Base64, in lines of 64 characters each ended by CR LF.
    static std::string receiptLines(const std::string& receiptData);
    // The twelve form fields of a verification.
    static VLParameters verificationFields(const std::string& num, const std::string& receiptData,
                                           const std::string& transactionid, const std::string& customerid);
};
