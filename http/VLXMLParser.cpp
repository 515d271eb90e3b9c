/*
 * Parses an XML text with pugixml and turns its nodes into attribute maps or one JSON object. Both
 * static readers hand a visitor to walk, which parses first and visits afterwards, so a text that
 * fails to parse reaches no visitor. The two completion methods run these readers on the global
 * queue and carry result and error to the main queue.
 */
#include "http/VLXMLParser.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/XmlPageCache.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <string_view>

namespace {

// Parses the document and hands every element and every text or CDATA node to
// visit, in document order. The visitor is a template argument, so a walk of
// a small element costs the parse and what the visitor keeps, nothing more.
template <class Visit> bool walk(const std::string& xml, Visit&& visit, NSErrorPtr* error) {
    platform::XmlPageCache::install();
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    // A parse can succeed and still leave no root element; both cases fail here. The error is
    // written only on failure, through a pointer that must not be null.
    if (!result || !document.document_element()) {
        *error =
            NSError::make("NSXMLParserErrorDomain", result ? pugi::status_no_document_element : result.status,
                          result ? "no root element" : result.description());
        return false;
    }
    struct Walker : pugi::xml_tree_walker {
        explicit Walker(Visit& visit) : visit(visit) {}
        Visit& visit;
        bool for_each(pugi::xml_node& node) override {
            visit(node);
            // Returning false would end pugixml's traversal, so the walk goes on to the last node.
            return true;
        }
    } walker(visit);
    document.traverse(walker);
    return true;
}

bool isCharacterData(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// key=value lines of a message's text; lines without "=" are skipped.
nlohmann::json keyValueLines(std::string_view text) {
    // The first "=" splits a line and a repeated key keeps its last value: "a=1\nb=2=3\nc" gives
    // {"a":"1","b":"2=3"}.
    nlohmann::json entries = nlohmann::json::object();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (auto equals = line.find('='); equals != std::string_view::npos)
            entries[std::string(line.substr(0, equals))] = line.substr(equals + 1);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return entries;
}

// An attribute of the element kept under name, or "" when there is none.
const std::string& attributeOf(const nlohmann::json& all, const char* name, const char* attribute) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string kNone;
    const auto element = all.find(name);
    if (element == all.end() || !element->is_object())
        return kNone;
    const auto value = element->find(attribute);
    return value != element->end() && value->is_string() ? value->get_ref<const std::string&>() : kNone;
}

// Sorts a text by the "resp" attributes kept so far, which works because an element is visited
// before its own text. With t 1 and an ordinary f the text becomes "msg"; with t 1 and f equal to
// kSystemSender it is read as key=value lines. A missing or non-numeric t counts as 0 and is read
// as lines too, while t 3 is dropped.
void onMessageText(nlohmann::json& all, std::string_view text) {
    const long t = std::strtol(attributeOf(all, "resp", "t").c_str(), nullptr, 10);
    const bool chat = t == 1 || t == 2 || t == 5;
    if (chat && attributeOf(all, "resp", "f") != VLXMLParser::kSystemSender) {
        all["msg"] = text;
        return;
    }
    if (!chat && t != 0)
        return;
    nlohmann::json entries = keyValueLines(text);
    if (!entries.empty())
        all["CDATA"] = std::move(entries);
}

} // namespace

std::vector<VLAttributes> VLXMLParser::elementsNamed(const std::string& xml, const std::string& element,
                                                     NSErrorPtr* error) {
    std::vector<VLAttributes> found;
    auto visit = [&](const pugi::xml_node& node) {
        if (node.type() != pugi::node_element || element != node.name())
            return;
        // Added before the attributes are read, so a matching element without attributes still
        // yields an empty map.
        VLAttributes& attributes = found.emplace_back();
        for (auto attribute : node.attributes())
            attributes[attribute.name()] = attribute.value();
    };
    if (!walk(xml, visit, error))
        return {};
    return found;
}

nlohmann::json VLXMLParser::totalElements(const std::string& xml, NSErrorPtr* error) {
    nlohmann::json all = nlohmann::json::object();
    auto visit = [&](const pugi::xml_node& node) {
        if (isCharacterData(node)) {
            onMessageText(all, node.value());
        } else if (node.type() == pugi::node_element) {
            // A later element of the same name replaces the earlier one whole.
            nlohmann::json& attributes = all[node.name()];
            // Starting from a fresh object is what drops the attributes of an earlier element of
            // this name.
            attributes = nlohmann::json::object();
            for (auto attribute : node.attributes())
                attributes[attribute.name()] = attribute.value();
        }
    };
    if (!walk(xml, visit, error))
        return nullptr;
    return all;
}

void VLXMLParser::getElementWithArray(const std::string& element, ElementsCompletion completion) const {
    // The task holds copies of the text and the name, not this, so the parser may be gone before
    // the answer comes.
    DispatchQueue::global()->async([xml = m_xmlStr, element, completion = std::move(completion)] {
        NSErrorPtr error;
        auto found = elementsNamed(xml, element, &error);
        DispatchQueue::main()->async([found = std::move(found), error, completion] {
            // The elements pointer refers to the task's own copy: a completion that needs them
            // later must copy them.
            if (completion)
                completion(error ? nullptr : &found, error);
        });
    });
}

void VLXMLParser::getTotalElementWithCompletion(TotalCompletion completion) const {
    DispatchQueue::global()->async([xml = m_xmlStr, completion = std::move(completion)] {
        NSErrorPtr error;
        auto all = totalElements(xml, &error);
        DispatchQueue::main()->async([all = std::move(all), error, completion] {
            if (completion)
                completion(error ? nullptr : &all, error);
        });
    });
}
