#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The outcome of Xml::parse: a document, or the reason there is none.
struct XmlParseResult {
    std::shared_ptr<pugi::xml_document> document;
    std::string error;

    explicit operator bool() const { return document != nullptr; }
    pugi::xml_node root() const { return document ? document->document_element() : pugi::xml_node(); }
};

// Reading the service's XML replies without ever throwing: every getter
// takes a node that may be empty (pugixml's null node) and gives the
// caller's fallback where the element or attribute is missing or cannot be
// read as the asked type. Texts come back as well-formed UTF-8 (ill-formed
// bytes become U+FFFD). No DTD is read and no entity but the five predefined
// and numeric ones is expanded.
class Xml {
public:
    static XmlParseResult parse(std::string_view text);

    // The first child element along a path of element names ("list.music");
    // "" is the node itself.
    static pugi::xml_node child(pugi::xml_node node, std::string_view path);
    // Every element named name below node (node included), in document order.
    static std::vector<pugi::xml_node> elementsNamed(pugi::xml_node node, std::string_view name);

    // All character data inside node, CDATA included, in document order.
    static std::string text(pugi::xml_node node, std::string fallback = {});
    static std::string childText(pugi::xml_node node, std::string_view path, std::string fallback = {});

    static std::string attribute(pugi::xml_node node, std::string_view name, std::string fallback = {});
    // Numbers follow integerValue / doubleValue: leading blanks, sign and
    // digits count; a value that does not start with a number gives fallback.
    static int64_t attributeInt64(pugi::xml_node node, std::string_view name, int64_t fallback = 0);
    static double attributeDouble(pugi::xml_node node, std::string_view name, double fallback = 0);
    // boolValue rules: "1", "true", "YES" read as true; a missing attribute gives fallback.
    static bool attributeBool(pugi::xml_node node, std::string_view name, bool fallback = false);
    // Every attribute of an element by name (a later duplicate wins).
    static std::map<std::string, std::string> attributes(pugi::xml_node node);
};

} // namespace platform
