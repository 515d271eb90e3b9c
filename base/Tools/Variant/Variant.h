#pragma once

#include "base/Tools/Variant/Conversions.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ZvTools {

// One value of any type, as the media engine's messages carry their
// parameters. Copying a Variant clones the held value; an empty Variant
// holds nothing. A Variant is used by one thread at a time.
class Variant {
public:
    // The abstract base of every held value.
    class placeholder {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info& Type() const = 0;
        virtual std::unique_ptr<placeholder> Clone() const = 0;
        virtual std::string ToString() const = 0;
        virtual double ToDouble() const = 0;
        virtual const void* Data() const = 0;
        // The value as a whole number when it is an integer, a bool or an enumeration.
        virtual std::optional<long long> ToInteger() const = 0;
        // True for integers, bools and floating-point values.
        virtual bool IsNumber() const = 0;
    };
    template <class T> class holder;

    // The type a callable of no arguments is kept as: it is copied in and
    // released when the Variant dies.
    using Block = std::function<void()>;

    Variant() = default;
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Variant>>>
    Variant(T&& value) : m_content(makeHolder(std::forward<T>(value))) {}
    Variant(const Variant& other) : m_content(other.m_content ? other.m_content->Clone() : nullptr) {}
    Variant(Variant&& other) noexcept = default;
    Variant& operator=(const Variant& other) {
        m_content = other.m_content ? other.m_content->Clone() : nullptr;
        return *this;
    }
    Variant& operator=(Variant&& other) noexcept = default;
    ~Variant() = default;

    bool empty() const { return !m_content; }
    // typeid(void) for an empty Variant.
    const std::type_info& Type() const;
    // The held value as text; "" for an empty Variant.
    std::string ToString() const;
    // The held number as a double, 0 for blocks and enumerations. Throws
    // std::invalid_argument for an empty Variant.
    double ToDouble() const;

    // Reads the value back. The held type itself gives the stored value;
    // whole numbers, bools and enumerations convert into each other by value
    // (a stored long reads as int); for a pointer type, a held object of the
    // pointee type gives its address. Anything else gives the zero value of T.
    // Converting an empty Variant is a programming error and stops the program.
    template <class T> operator T() const {
        if (!m_content)
            failEmpty(__PRETTY_FUNCTION__, __LINE__);
        if (m_content->Type() == typeid(T))
            return *static_cast<const T*>(m_content->Data());
        if constexpr (std::is_pointer_v<T> && std::is_object_v<std::remove_pointer_t<T>>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
            if (m_content->Type() == typeid(Pointee))
                return static_cast<T>(const_cast<void*>(m_content->Data()));
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            if (auto number = m_content->ToInteger())
                return static_cast<T>(*number);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (m_content->IsNumber())
                return static_cast<T>(m_content->ToDouble());
        }
        return T{};
    }

private:
    template <class T> static std::unique_ptr<placeholder> makeHolder(T&& value);
    [[noreturn]] static void failEmpty(const char* function, int line);

    std::unique_ptr<placeholder> m_content;
};

template <class T> class Variant::holder final : public Variant::placeholder {
public:
    explicit holder(T value) : m_held(std::move(value)) {}

    const std::type_info& Type() const override { return typeid(T); }
    std::unique_ptr<placeholder> Clone() const override { return std::make_unique<holder>(m_held); }

    std::string ToString() const override {
        if constexpr (std::is_same_v<T, bool>)
            return ZvTools::ToString(m_held);
        else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
            return ZvTools::ToString(static_cast<long long>(m_held));
        else if constexpr (std::is_integral_v<T>)
            return ZvTools::ToString(static_cast<unsigned long>(m_held));
        else if constexpr (std::is_floating_point_v<T>)
            return ZvTools::ToString(static_cast<double>(m_held));
        else
            return typeid(T).name();
    }

    double ToDouble() const override {
        if constexpr (std::is_arithmetic_v<T>)
            return static_cast<double>(m_held);
        else
            return 0;
    }

    const void* Data() const override { return &m_held; }

    std::optional<long long> ToInteger() const override {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return static_cast<long long>(m_held);
        else
            return std::nullopt;
    }

    bool IsNumber() const override { return std::is_arithmetic_v<T>; }

private:
    T m_held;
};

template <class T> std::unique_ptr<Variant::placeholder> Variant::makeHolder(T&& value) {
    using Held = std::decay_t<T>;
    // Lambdas and other callables of no arguments are kept as one block type,
    // so that a receiver can read them back without knowing their own type.
    if constexpr (std::is_class_v<Held> && std::is_invocable_r_v<void, Held&>)
        return std::make_unique<holder<Block>>(Block(std::forward<T>(value)));
    else
        return std::make_unique<holder<Held>>(std::forward<T>(value));
}

} // namespace ZvTools
