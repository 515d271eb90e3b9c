#pragma once

#include "platform/graphics/NSAttributedString.h"

#include <optional>
#include <string>
#include <vector>

// The small mark-up of rich-text labels: <font color='#RRGGBB' size=N> and
// <a href='…'> runs (quotes optional, a missing closing quote forgiven, tags nest), the XML entities and
// numeric character references. Anything else, including unknown or broken tags, is shown as the text it is.
class RichTextMarkup {
public:
    struct Run {
        std::string text;
        std::optional<UIColor> color;
        std::optional<double> size;
        std::optional<std::string> href;
    };

    static std::vector<Run> parse(const std::string& markup);
    static std::string plainText(const std::string& markup);
    // Makes outside text safe to place between tags: < > & ' " become entities.
    static std::string escape(const std::string& text);
    // Runs with the label's font and colour where the mark-up gives none; links
    // carry NSLinkAttributeName and the link colour.
    static NSAttributedString attributedString(const std::string& markup, const UIFont& font,
                                               const UIColor& color, const UIColor& linkColor,
                                               const NSParagraphStyle& style);
};
