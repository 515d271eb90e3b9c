// Feeds arbitrary bytes to the XML reader as a song-list or chat reply would
// arrive, then reads every element with each getter: nothing may throw,
// crash or read out of bounds.
#include "platform/foundation/Xml.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::XmlParseResult parsed = platform::Xml::parse(text);
    if (!parsed)
        return 0;
    pugi::xml_node root = parsed.root();
    platform::Xml::text(root);
    platform::Xml::childText(root, "list.music");
    for (pugi::xml_node element : platform::Xml::elementsNamed(root, root.name())) {
        platform::Xml::attributes(element);
        pugi::xml_attribute first = element.first_attribute();
        std::string_view name = first ? first.name() : "rid";
        platform::Xml::attribute(element, name);
        platform::Xml::attributeInt64(element, name);
        platform::Xml::attributeDouble(element, name);
        platform::Xml::attributeBool(element, name);
    }
    return 0;
}
