/*
 * Converts UTF-8 to GB18030 through ICU, after checking the input and that ICU can open the
 * encoding. Every failure returns "", which is also the result for empty input, so callers cannot
 * tell the two apart.
 */
#include "devservice/content/GB18030Text.h"

#include "base/Tools/TextEncoding.h"
#include "platform/foundation/Utf8.h"

#include <unicode/ucnv.h>

#include <climits>
#include <memory>

namespace content {

std::string EncodeGB18030(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > INT_MAX / 4 || !platform::Utf8::isValid(utf8))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(
        ucnv_open(GetGB18030Encoding().c_str(), &status), &ucnv_close);
    if (U_FAILURE(status))
        return {};
    // GB18030 takes at most four bytes per character, UTF-8 at least one.
    std::string bytes(utf8.size() * 4 + 4, '\0');
    const int32_t length =
        ucnv_convert(GetGB18030Encoding().c_str(), "UTF-8", bytes.data(), static_cast<int32_t>(bytes.size()),
                     utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        return {};
    // Cuts the buffer to the bytes produced: "你好" is 6 bytes in, 28 reserved and 4 kept.
    bytes.resize(static_cast<size_t>(length));
    return bytes;
}

} // namespace content
