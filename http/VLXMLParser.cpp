#include "http/VLXMLParser.h"

#include "platform/foundation/DispatchQueue.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace {

struct Events {
    std::function<void(const std::string& name, const VLAttributes& attributes)> onElement;
    std::function<void(const std::string& text)> onCharacters;
};

bool walk(const std::string& xml, const Events& events, NSErrorPtr* error) {
    pugi::xml_document document;
    pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result || !document.document_element()) {
        *error =
            NSError::make("NSXMLParserErrorDomain", result ? pugi::status_no_document_element : result.status,
                          result ? "no root element" : result.description());
        return false;
    }
    struct Walker : pugi::xml_tree_walker {
        const Events* events = nullptr;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element) {
                VLAttributes attributes;
                for (auto attribute : node.attributes())
                    attributes[attribute.name()] = attribute.value();
                events->onElement(node.name(), attributes);
            } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                events->onCharacters(node.value());
            }
            return true;
        }
    } walker;
    walker.events = &events;
    document.traverse(walker);
    return true;
}

// key=value lines of a message's text; lines without "=" are skipped.
nlohmann::json keyValueLines(const std::string& text) {
    nlohmann::json entries = nlohmann::json::object();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (auto equals = line.find('='); equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

void onMessageText(nlohmann::json& all, const std::string& text) {
    const nlohmann::json& resp = all.contains("resp") ? all["resp"] : nlohmann::json::object();
    std::string kind = resp.value("t", "");
    long t = std::strtol(kind.c_str(), nullptr, 10);
    bool chat = t == 1 || t == 2 || t == 5;
    if (chat && resp.value("f", "") != VLXMLParser::kSystemSender) {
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
    Events events{[&](const std::string& name, const VLAttributes& attributes) {
                      if (name == element)
                          found.push_back(attributes);
                  },
                  [](const std::string&) {}};
    if (!walk(xml, events, error))
        return {};
    return found;
}

nlohmann::json VLXMLParser::totalElements(const std::string& xml, NSErrorPtr* error) {
    nlohmann::json all = nlohmann::json::object();
    Events events{[&](const std::string& name, const VLAttributes& attributes) { all[name] = attributes; },
                  [&](const std::string& text) { onMessageText(all, text); }};
    if (!walk(xml, events, error))
        return nullptr;
    return all;
}

void VLXMLParser::getElementWithArray(const std::string& element, ElementsCompletion completion) const {
    DispatchQueue::global()->async([xml = m_xmlStr, element, completion = std::move(completion)] {
        NSErrorPtr error;
        auto found = elementsNamed(xml, element, &error);
        DispatchQueue::main()->async([found = std::move(found), error, completion] {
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
