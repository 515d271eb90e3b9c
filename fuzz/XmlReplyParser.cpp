// The XML reader's two walks on any text: a document either parses, or ends
// in an error and nothing else.
#include "http/VLXMLParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string xml(reinterpret_cast<const char*>(data), size);
    NSErrorPtr error;
    auto elements = VLXMLParser::elementsNamed(xml, "song", &error);
    if (error && !elements.empty())
        std::abort();
    NSErrorPtr totalError;
    auto all = VLXMLParser::totalElements(xml, &totalError);
    if (totalError.has_value() != all.is_null())
        std::abort();
    if (!all.is_null())
        all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
