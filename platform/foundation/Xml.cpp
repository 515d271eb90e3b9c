/*
 * Parses XML text into a shared document and reads values out of its nodes. The lookups build on a
 * few helpers: child() follows a path, walk() visits everything below a node, and findAttribute()
 * serves the typed attribute getters. Nodes are only handles into the document, so the parse
 * result or its document pointer must be kept for as long as nodes are in use. Strings are cleaned
 * as they are copied out, not while parsing.
 */
#include "platform/foundation/Xml.h"

#include "platform/foundation/Readings.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/XmlPageCache.h"

namespace platform {

namespace {

pugi::xml_attribute findAttribute(pugi::xml_node node, std::string_view name) {
    // The library wants a null-terminated name, which a string_view does not promise, hence the
    // copy.
    return node.attribute(std::string(name).c_str());
}

// Calls visit for every node below root in document order, without recursion,
// so a deeply nested reply cannot exhaust the stack.
template <class Visit> void walk(pugi::xml_node root, Visit visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs from a finished branch to the nearest node with a sibling. For a root holding b,
        // with child c, and then d, the visits are b, c, d. Stopping at root keeps the walk out of
        // root's own siblings.
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        if (!node || node == root)
            return;
        node = node.next_sibling();
    }
}

} // namespace

XmlParseResult Xml::parse(std::string_view text) {
    // Comes before the document is made, so that its blocks can already come from the cache.
    XmlPageCache::install();
    XmlParseResult result;
    auto document = std::make_shared<pugi::xml_document>();
    // load_buffer works on its own copy, so text need not outlive this call. The default options
    // drop runs of pure white space between tags, so text() does not return them.
    pugi::xml_parse_result parsed =
        document->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return result;
    }
    if (!document->document_element()) {
        result.error = "no root element";
        return result;
    }
    result.document = std::move(document);
    return result;
}

pugi::xml_node Xml::child(pugi::xml_node node, std::string_view path) {
    while (node && !path.empty()) {
        size_t dot = path.find('.');
        // For "list.music" the first round finds list and leaves "music"; the second has no dot
        // left and empties the path. A missing step gives the null node, which ends the loop.
        node = node.child(std::string(path.substr(0, dot)).c_str());
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return node;
}

std::vector<pugi::xml_node> Xml::elementsNamed(pugi::xml_node node, std::string_view name) {
    std::vector<pugi::xml_node> found;
    if (!node)
        return found;
    auto matches = [&](pugi::xml_node candidate) {
        return candidate.type() == pugi::node_element && name == candidate.name();
    };
    // walk() leaves its starting node out, so that node is tested here, ahead of those below it.
    if (matches(node))
        found.push_back(node);
    walk(node, [&](pugi::xml_node candidate) {
        if (matches(candidate))
            found.push_back(candidate);
    });
    return found;
}

std::string Xml::text(pugi::xml_node node, std::string fallback) {
    // The fallback stands for a missing node only; an element that is present but has no text
    // gives "".
    if (!node)
        return fallback;
    // A text node has nothing below it for walk() to find, so its own value is read here.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return Utf8::sanitized(node.value());
    std::string out;
    walk(node, [&](pugi::xml_node inner) {
        if (inner.type() == pugi::node_pcdata || inner.type() == pugi::node_cdata)
            out += inner.value();
    });
    // Cleaning after joining keeps a character whole when its bytes are split between two pieces.
    return Utf8::sanitized(out);
}

std::string Xml::childText(pugi::xml_node node, std::string_view path, std::string fallback) {
    return text(child(node, path), std::move(fallback));
}

std::string Xml::attribute(pugi::xml_node node, std::string_view name, std::string fallback) {
    pugi::xml_attribute found = findAttribute(node, name);
    return found ? Utf8::sanitized(found.value()) : fallback;
}

int64_t Xml::attributeInt64(pugi::xml_node node, std::string_view name, int64_t fallback) {
    pugi::xml_attribute found = findAttribute(node, name);
    // The fallback serves two cases: no such attribute, and a value that does not start with a
    // number.
    return found ? Readings::leadingInteger(found.value()).value_or(fallback) : fallback;
}

double Xml::attributeDouble(pugi::xml_node node, std::string_view name, double fallback) {
    pugi::xml_attribute found = findAttribute(node, name);
    return found ? Readings::leadingDouble(found.value()).value_or(fallback) : fallback;
}

bool Xml::attributeBool(pugi::xml_node node, std::string_view name, bool fallback) {
    pugi::xml_attribute found = findAttribute(node, name);
    // Unlike the number getters, a value that is present is always decided by boolValue, never by
    // the fallback.
    return found ? Readings::boolValue(found.value()) : fallback;
}

std::map<std::string, std::string> Xml::attributes(pugi::xml_node node) {
    std::map<std::string, std::string> all;
    // Names are cleaned too, so two that differ only in ill-formed bytes can share a key, and the
    // later value stays.
    for (pugi::xml_attribute attribute : node.attributes())
        all[Utf8::sanitized(attribute.name())] = Utf8::sanitized(attribute.value());
    return all;
}

} // namespace platform
