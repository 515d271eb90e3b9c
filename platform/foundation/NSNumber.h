#pragma once

#include <memory>

// A number carried as a notification's object ("vlNotificationPlayStateChanged"
// with YES or NO). Objects travel untyped, so a receiver asks fromObject
// whether an object is a number at all: it answers only for objects made by
// the factories here, whatever else a sender may have posted.
class NSNumber {
public:
    static std::shared_ptr<NSNumber> numberWithBool(bool value);
    static std::shared_ptr<NSNumber> numberWithDouble(double value);
    static std::shared_ptr<NSNumber> numberWithLong(long value);

    // The number behind object, or null when object is no number.
    static std::shared_ptr<NSNumber> fromObject(const std::shared_ptr<void>& object);

    bool boolValue() const { return m_value != 0; }
    double doubleValue() const { return m_value; }
    long longValue() const { return static_cast<long>(m_value); }

    explicit NSNumber(double value);
    ~NSNumber();
    NSNumber(const NSNumber&) = delete;
    NSNumber& operator=(const NSNumber&) = delete;

private:
    double m_value;
};
