#pragma once

#include <memory>
#include <string>

class UIApplication;

// Nothing calls the payment service back; the protocol has no methods.
class VLAlixPayServiceDelegate {
public:
    virtual ~VLAlixPayServiceDelegate() = default;
};

// The channel payment's service. No payment library is linked: the Alipay
// road ends once its order has been fetched and logged, so this keeps a
// delegate that is never called and takes the return address without acting.
class VLAlixPayService {
public:
    static void setDelegate(std::shared_ptr<VLAlixPayServiceDelegate> delegate);
    static std::shared_ptr<VLAlixPayServiceDelegate> delegate();
    static bool handleOpenURL(const std::string& url, UIApplication* application);
};
