#include "base/Tools/Variant/Variant.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace ZvTools {

const std::type_info& Variant::Type() const {
    return m_content ? m_content->Type() : typeid(void);
}

std::string Variant::ToString() const {
    return m_content ? m_content->ToString() : std::string();
}

double Variant::ToDouble() const {
    if (!m_content)
        throw std::invalid_argument("ZvTools::Variant: no value to convert");
    return m_content->ToDouble();
}

void Variant::failEmpty(const char* function, int line) {
    // Worded like a failed assert(content), which is what it stands for; it
    // stays on in release builds, where reading a missing value would be worse.
    std::fprintf(stderr, "base/Tools/Variant/Variant.h:%d: %s: Assertion `content' failed.\n", line,
                 function);
    std::abort();
}

} // namespace ZvTools
