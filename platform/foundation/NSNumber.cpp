/*
 * Registers each number's address while it lives, so that an untyped pointer can be recognised by
 * lookup before it is cast.
 */
#include "platform/foundation/NSNumber.h"

#include "platform/foundation/LiveObjects.h"

namespace {

platform::LiveObjects& liveNumbers() {
    static platform::LiveObjects live;
    return live;
}

} // namespace

NSNumber::NSNumber(double value) : m_value(value) {
    liveNumbers().add(this);
}

NSNumber::~NSNumber() {
    liveNumbers().remove(this);
}

std::shared_ptr<NSNumber> NSNumber::numberWithBool(bool value) {
    return std::make_shared<NSNumber>(value ? 1 : 0);
}

std::shared_ptr<NSNumber> NSNumber::numberWithDouble(double value) {
    return std::make_shared<NSNumber>(value);
}

std::shared_ptr<NSNumber> NSNumber::numberWithLong(long value) {
    // Whole numbers beyond 2^53 may be rounded: 9007199254740993 is stored as 9007199254740992.
    return std::make_shared<NSNumber>(static_cast<double>(value));
}

std::shared_ptr<NSNumber> NSNumber::fromObject(const std::shared_ptr<void>& object) {
    if (!object || !liveNumbers().contains(object.get()))
        return nullptr;
    // Shares ownership with object, so the result alone keeps the number alive.
    return std::shared_ptr<NSNumber>(object, static_cast<NSNumber*>(object.get()));
}
