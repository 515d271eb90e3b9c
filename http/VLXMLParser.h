#pragma once

#include "platform/foundation/NSError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

using VLAttributes = std::map<std::string, std::string>;

// Reads a small XML text off the main thread and answers on the main queue.
// The document is walked in order as a stream of events: the start of each
// element, and each text or CDATA node as one piece of character data
// (whitespace between elements is not delivered). Element mode collects the
// attributes of every element of one name; all-elements mode keeps the
// attributes of each element by name and reads a live-room message's text.
class VLXMLParser {
public:
    using ElementsCompletion =
        std::function<void(const std::vector<VLAttributes>* elements, const NSErrorPtr& error)>;
    // The object holds element names to attribute objects, plus "msg" (a
    // text) and "CDATA" (an object) where a message carried them.
    using TotalCompletion = std::function<void(const nlohmann::json* all, const NSErrorPtr& error)>;

    static constexpr const char* kSystemSender = "899999991";

    explicit VLXMLParser(std::string xmlStr) : m_xmlStr(std::move(xmlStr)) {}

    void getElementWithArray(const std::string& element, ElementsCompletion completion) const;
    void getTotalElementWithCompletion(TotalCompletion completion) const;

    // The same walks on the calling thread.
    static std::vector<VLAttributes> elementsNamed(const std::string& xml, const std::string& element,
                                                   NSErrorPtr* error);
    static nlohmann::json totalElements(const std::string& xml, NSErrorPtr* error);

private:
    std::string m_xmlStr;
};
