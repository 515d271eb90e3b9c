/*
 * Expands printf-style formats over arguments that carry their own type. A Formatter serves one
 * call: its run loop copies literal text and hands each '%' to conversion, which reads the spec
 * from left to right, picks an argument and passes both to render. The FormatArg readings then
 * convert the argument to what the conversion letter needs. Numbers end in snprintf with a format
 * rebuilt from the parsed spec, texts in renderText. The steps share a read position, an argument
 * index and the output, so their order matters.
 */
#include "platform/foundation/FormatString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

// An empty optional leaves the default kind, Absent, so it does not turn into an empty text.
// m_owned makes text() look at m_ownedText instead of the borrowed view.
FormatArg FormatArg::owned(std::optional<std::string> text) {
    FormatArg arg;
    if (text) {
        arg.m_kind = Kind::Text;
        arg.m_owned = true;
        arg.m_ownedText = std::move(*text);
    }
    return arg;
}

// The copy constructor also runs through here, so a new field must be added to this list or copies
// lose it. For owned texts, text() builds its view from this object's own m_ownedText, so a copy
// does not point into the source's string.
FormatArg& FormatArg::operator=(const FormatArg& other) {
    m_kind = other.m_kind;
    m_signed = other.m_signed;
    m_unsigned = other.m_unsigned;
    m_double = other.m_double;
    m_text = other.m_text;
    m_owned = other.m_owned;
    m_ownedText = other.m_ownedText;
    m_pointer = other.m_pointer;
    return *this;
}

// Absent gives 0, so "%d" of a null argument prints 0, while an argument missing from the list
// prints nothing.
int64_t FormatArg::asSigned() const {
    switch (m_kind) {
    case Kind::Signed:
    case Kind::Bool:
        return m_signed;
    case Kind::Unsigned:
        // The bits are kept: 18446744073709551615 comes out as -1.
        return static_cast<int64_t>(m_unsigned);
    case Kind::Double:
        return Readings::integerValue(m_double);
    case Kind::Text:
        return Readings::integerValue(text());
    case Kind::Pointer:
        return static_cast<int64_t>(reinterpret_cast<uintptr_t>(m_pointer));
    case Kind::Absent:
        break;
    }
    return 0;
}

// Other kinds go through asSigned and keep its bits, so -1 becomes 18446744073709551615, which
// renderUnsigned then cuts to the asked length.
uint64_t FormatArg::asUnsigned() const {
    if (m_kind == Kind::Unsigned)
        return m_unsigned;
    return static_cast<uint64_t>(asSigned());
}

double FormatArg::asDouble() const {
    switch (m_kind) {
    case Kind::Double:
        return m_double;
    // Converted directly, since going through asSigned would turn values from 2^63 up negative.
    case Kind::Unsigned:
        return static_cast<double>(m_unsigned);
    case Kind::Text:
        return Readings::doubleValue(text());
    default:
        return static_cast<double>(asSigned());
    }
}

std::string FormatArg::description() const {
    switch (m_kind) {
    case Kind::Signed:
        return Readings::description(m_signed);
    case Kind::Unsigned:
        return Readings::description(m_unsigned);
    case Kind::Double:
        return Readings::description(m_double);
    case Kind::Bool:
        return Readings::description(m_signed != 0);
    case Kind::Text:
        return std::string(text());
    case Kind::Pointer: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%p", m_pointer);
        return buffer;
    }
    case Kind::Absent:
        break;
    }
    return std::string(Readings::absentDescription);
}

namespace {

// Widths and precisions beyond this are clamped, so a hostile or mistyped
// format cannot ask for gigabytes of padding.
constexpr int kMaxWidth = 4096;

// Default stands for int, which printf takes without a modifier; Long is 64 bits.
enum class Length { Default, Char, Short, Long };

// One parsed conversion. A precision of -1 means not given, which differs from 0: "%.0f" drops the
// decimals, "%f" prints six.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::Default;
    char conversion = 0;
};

// Good for a single run, since run moves the output out and does not reset the positions.
class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args) : m_format(format), m_args(args) {}

    std::string run() {
        while (m_pos < m_format.size()) {
            // Without a further '%' the count given to substr is huge and gets cut to what is
            // left, so the rest of the format is copied before the loop ends.
            size_t percent = m_format.find('%', m_pos);
            m_out.append(m_format.substr(m_pos, percent - m_pos));
            if (percent == std::string_view::npos)
                break;
            m_pos = percent + 1;
            conversion(percent);
        }
        return std::move(m_out);
    }

private:
    // Null marks a missing argument. Positional arguments bypass this index: in "%2$@ %@" the
    // second conversion takes argument 1.
    const FormatArg* nextArg() {
        size_t index = m_next++;
        return index < m_args.size() ? &m_args[index] : nullptr;
    }

    // Reads a decimal number at m_pos; -1 when there is none.
    int readNumber() {
        int value = -1;
        while (m_pos < m_format.size() && m_format[m_pos] >= '0' && m_format[m_pos] <= '9') {
            // max turns the starting -1 into 0 at the first digit. The cap applies at each digit,
            // so the sum stays at most 40969 and cannot overflow, however many digits follow.
            value = std::min(kMaxWidth, std::max(value, 0) * 10 + (m_format[m_pos] - '0'));
            ++m_pos;
        }
        return value;
    }

    // A "n$" position right at m_pos, else 0.
    size_t readPosition() {
        // Digits without a '$' belong to the flags or width, so they are given back: the 05 of
        // "%05d" is read here, undone, then read again as flag 0 and width 5.
        size_t start = m_pos;
        int number = readNumber();
        if (number > 0 && m_pos < m_format.size() && m_format[m_pos] == '$') {
            ++m_pos;
            return static_cast<size_t>(number);
        }
        m_pos = start;
        return 0;
    }

    // Clamped in 64 bits before the cast, and equally on both sides so that conversion can negate
    // a width. A missing argument counts as 0.
    int readStar() {
        const FormatArg* arg = nextArg();
        int64_t value = arg ? arg->asSigned() : 0;
        return static_cast<int>(std::clamp<int64_t>(value, -kMaxWidth, kMaxWidth));
    }

    // start is the index of the '%', kept so the raw text can be written back. Stars take their
    // arguments before the value does: "%*d" with 5 and 42 prints 42 in five columns.
    void conversion(size_t start) {
        Spec spec;
        size_t position = readPosition();
        // strchr also finds the NUL that ends its list, so the last test keeps a NUL in the format
        // from counting as a flag.
        while (m_pos < m_format.size() && std::strchr("-+ #0'", m_format[m_pos]) && m_format[m_pos])
            spec.flags += m_format[m_pos++];
        if (m_pos < m_format.size() && m_format[m_pos] == '*') {
            ++m_pos;
            spec.width = readStar();
            // A negative star width means left alignment, as in printf: -8 becomes flag '-' and
            // width 8.
            if (spec.width < 0) {
                spec.flags += '-';
                spec.width = -spec.width;
            }
        } else {
            spec.width = readNumber();
        }
        if (m_pos < m_format.size() && m_format[m_pos] == '.') {
            ++m_pos;
            if (m_pos < m_format.size() && m_format[m_pos] == '*') {
                ++m_pos;
                // May stay negative, which the renderers treat as no precision, as printf does.
                spec.precision = readStar();
            } else {
                // A dot without digits means precision 0, so readNumber's -1 is raised.
                spec.precision = std::max(0, readNumber());
            }
        }
        readLength(spec);
        // The format ended inside a conversion, so its text is written unchanged: the '%' closing
        // "50%" stays.
        if (m_pos >= m_format.size()) {
            m_out.append(m_format.substr(start));
            return;
        }
        spec.conversion = m_format[m_pos++];
        if (spec.conversion == '%') {
            m_out += '%';
            return;
        }
        // This return comes before the value is picked, so an unknown letter does not use it up.
        if (spec.conversion == '\0' || !std::strchr("diuoxXfFeEgGaAcCsSp@n", spec.conversion)) {
            // An unknown conversion is written as it stands.
            m_out.append(m_format.substr(start, m_pos - start));
            return;
        }
        // Positions count from 1. The pick comes before the 'n' test, so a plain "%n" still uses
        // up its argument and later conversions stay in step.
        const FormatArg* arg =
            position ? (position <= m_args.size() ? &m_args[position - 1] : nullptr) : nextArg();
        if (arg && spec.conversion != 'n')
            render(spec, *arg);
    }

    // A second 'h' turns Short into Char, and "ll" stays Long. 'L' is skipped without effect,
    // since floating values are printed as double.
    void readLength(Spec& spec) {
        while (m_pos < m_format.size()) {
            char c = m_format[m_pos];
            if (c == 'h')
                spec.length = spec.length == Length::Short ? Length::Char : Length::Short;
            else if (c == 'l' || c == 'q' || c == 'j' || c == 'z' || c == 't')
                spec.length = Length::Long;
            else if (c != 'L')
                return;
            ++m_pos;
        }
    }

    // conversion has already checked the letter, so default is left with the floating-point ones.
    void render(const Spec& spec, const FormatArg& arg) {
        switch (spec.conversion) {
        case 'd':
        case 'i':
            renderSigned(spec, arg.asSigned());
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            renderUnsigned(spec, arg.asUnsigned());
            break;
        case 'c':
            // "%lc" takes a code point and may write several bytes; "%c" writes the lowest byte
            // alone.
            if (spec.length == Length::Long)
                renderText(spec, utf8(static_cast<uint32_t>(arg.asUnsigned())));
            else
                renderText(spec, std::string(1, static_cast<char>(arg.asUnsigned() & 0xFF)));
            break;
        case 'C':
            renderText(spec, utf8(static_cast<uint32_t>(arg.asUnsigned())));
            break;
        case 's':
        case 'S':
        case '@':
            renderText(spec, arg.description());
            break;
        case 'p':
            printfNumber(spec, "p",
                         arg.kind() == FormatArg::Kind::Pointer
                             ? arg.asPointer()
                             : reinterpret_cast<const void*>(static_cast<uintptr_t>(arg.asUnsigned())));
            break;
        default:
            printfNumber(spec, std::string(1, spec.conversion), arg.asDouble());
            break;
        }
    }

    // Narrows, then widens to long long, so one "ll" format fits all lengths. 4294967301 prints as
    // 5 under "%d" and in full under "%ld"; 200 prints as -56 under "%hhd".
    void renderSigned(const Spec& spec, int64_t value) {
        // Without "l" the platform reads an int, so only the low bits count.
        long long narrowed = spec.length == Length::Char    ? static_cast<signed char>(value)
                             : spec.length == Length::Short ? static_cast<short>(value)
                             : spec.length == Length::Long  ? value
                                                            : static_cast<int>(value);
        printfNumber(spec, std::string("ll") + spec.conversion, narrowed);
    }

    // A signed -1 arrives with all 64 bits set: "%x" keeps 32 and prints ffffffff, "%hhu" prints
    // 255.
    void renderUnsigned(const Spec& spec, uint64_t value) {
        unsigned long long narrowed = spec.length == Length::Char    ? static_cast<unsigned char>(value)
                                      : spec.length == Length::Short ? static_cast<unsigned short>(value)
                                      : spec.length == Length::Long  ? value
                                                                     : static_cast<unsigned>(value);
        printfNumber(spec, std::string("ll") + spec.conversion, narrowed);
    }

    // Texts are padded here rather than by printf, since they may hold NULs.
    void renderText(const Spec& spec, std::string text) {
        // Precision cuts before width pads, and both count bytes: "%5.2s" of "abc" gives three
        // spaces and "ab".
        if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
            text.resize(static_cast<size_t>(spec.precision));
        size_t pad = spec.width > 0 && text.size() < static_cast<size_t>(spec.width)
                         ? static_cast<size_t>(spec.width) - text.size()
                         : 0;
        bool left = spec.flags.find('-') != std::string::npos;
        if (!left)
            m_out.append(pad, ' ');
        m_out += text;
        if (left)
            m_out.append(pad, ' ');
    }

    // The value's C type always matches the conversion written here.
    template <class T> void printfNumber(const Spec& spec, const std::string& conversion, T value) {
        // "%-8.3d" is rebuilt as "%-8.3lld". The length modifier itself is not copied, because the
        // value has already been narrowed.
        std::string format = "%" + spec.flags;
        if (spec.width >= 0)
            format += std::to_string(spec.width);
        if (spec.precision >= 0)
            format += "." + std::to_string(spec.precision);
        format += conversion;
        char buffer[128];
        int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
        if (length < 0)
            return;
        // snprintf returns the full length without the NUL, so 128 or more means the buffer was
        // too short, as with "%f" of 1e300. The second pass needs one byte more for the NUL, which
        // resize then drops.
        if (static_cast<size_t>(length) < sizeof buffer) {
            m_out.append(buffer, static_cast<size_t>(length));
            return;
        }
        std::string large(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(large.data(), large.size(), format.c_str(), value);
        large.resize(static_cast<size_t>(length));
        m_out += large;
    }

    // Surrogates and codes above 0x10FFFF have no UTF-8 form and become U+FFFD.
    static std::string utf8(uint32_t code) {
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        std::string out;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            // For U+20AC the three bytes are E2 (top bits 2), 82 (middle bits 02) and AC (low bits
            // 2C).
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return out;
    }

    // Both are views, so the format and the arguments must outlive the run.
    std::string_view m_format;
    std::span<const FormatArg> m_args;
    size_t m_pos = 0;
    size_t m_next = 0;
    std::string m_out;
};

} // namespace

std::string formatWithArgs(std::string_view format, std::span<const FormatArg> args) {
    return Formatter(format, args).run();
}

} // namespace platform
