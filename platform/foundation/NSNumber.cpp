#include "platform/foundation/NSNumber.h"

#include <mutex>
#include <unordered_set>

namespace {

// The addresses of the numbers alive now. An object found here is a number:
// the caller's pointer keeps its object alive, and two live objects never
// share an address.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<const void*>& registry() {
    static std::unordered_set<const void*> live;
    return live;
}

} // namespace

NSNumber::NSNumber(double value) : m_value(value) {
    std::lock_guard lock(registryMutex());
    registry().insert(this);
}

NSNumber::~NSNumber() {
    std::lock_guard lock(registryMutex());
    registry().erase(this);
}

std::shared_ptr<NSNumber> NSNumber::numberWithBool(bool value) {
    return std::make_shared<NSNumber>(value ? 1 : 0);
}

std::shared_ptr<NSNumber> NSNumber::numberWithDouble(double value) {
    return std::make_shared<NSNumber>(value);
}

std::shared_ptr<NSNumber> NSNumber::numberWithLong(long value) {
    return std::make_shared<NSNumber>(static_cast<double>(value));
}

std::shared_ptr<NSNumber> NSNumber::fromObject(const std::shared_ptr<void>& object) {
    if (!object)
        return nullptr;
    {
        std::lock_guard lock(registryMutex());
        if (!registry().count(object.get()))
            return nullptr;
    }
    return std::shared_ptr<NSNumber>(object, static_cast<NSNumber*>(object.get()));
}
