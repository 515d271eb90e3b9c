/*
 * Turns text with font and a tags into runs of uniform style, and those into plain or attributed
 * text. parse reads from left to right with a stack of open tags, gathering text until a tag may
 * change the style. plainText and attributedString both build on its runs, so they agree on what
 * is text. Input is never refused: what does not read as a known tag or entity stays as written.
 * Entities are decoded after the tags are cut out, so escaped text does not turn into tags.
 */
#include "platform/ui/RichTextMarkup.h"

#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/Utf16.h"

#include <cctype>
#include <cstdlib>

namespace {

// What one open tag sets. An empty field means the tag says nothing about it and the enclosing
// tag's value shows through.
struct Style {
    std::string tag;
    std::optional<UIColor> color;
    std::optional<double> size;
    std::optional<std::string> href;
};

void appendCodePoint(std::string& out, unsigned long cp) {
    // Zero, surrogates and values past the Unicode range have no usable UTF-8 form here and become
    // U+FFFD.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // For example 233 (0xE9) gives the bytes C3 A9: the upper bits go in the lead byte, the
        // low six in the next.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Replaces the entities of text; one that is not known stays as written.
std::string decodeEntities(const std::string& text) {
    // One pass, and decoded output is not read again: "&amp;lt;" becomes "&lt;", not "<".
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t end = text.find(';', i);
        // A name may have at most nine characters, which is enough for "&#x10FFFF;".
        if (end == std::string::npos || end - i > 10) {
            out += '&';
            continue;
        }
        std::string name = text.substr(i + 1, end - i - 1);
        static const std::pair<const char*, const char*> named[] = {
            {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
        bool done = false;
        for (auto& [key, value] : named)
            if (name == key) {
                out += value;
                done = true;
            }
        if (!done && name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            // The number must be digits to its end, so "&#12a;" stays as written. Eight digits
            // also fit a 32-bit unsigned long.
            if (!digits.empty() && stop && *stop == 0 && digits.size() <= 8) {
                appendCodePoint(out, cp);
                done = true;
            }
        }
        if (!done) {
            // Only the ampersand is copied and reading goes on right after it, so a real entity
            // further on is still found: "&x&lt;" gives "&x<".
            out += '&';
            continue;
        }
        i = end;
    }
    return out;
}

std::optional<UIColor> parseColor(const std::string& value) {
    std::string hex = value;
    if (!hex.empty() && hex[0] == '#')
        hex = hex.substr(1);
    // Just the six-digit form is read, with or without "#"; "#FF8000" gives red 1, green 128/255
    // and blue 0, fully opaque.
    if (hex.size() != 6)
        return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    return UIColor(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, 1);
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads key=value pairs; a value may be in single or double quotes or bare,
// and single quotes inside it are dropped.
bool parseAttributes(const std::string& body, Style& style) {
    size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])))
            ++i;
        if (i >= body.size())
            break;
        size_t keyStart = i;
        while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-'))
            ++i;
        std::string key = lower(body.substr(keyStart, i - keyStart));
        // A key without "=" directly after it fails the whole tag, which parse then keeps as text.
        // A bad value or an unknown key is merely ignored.
        if (key.empty() || i >= body.size() || body[i] != '=')
            return false;
        ++i;
        std::string value;
        const bool quoted = i < body.size() && (body[i] == '\'' || body[i] == '"');
        const size_t close = quoted ? body.find(body[i], i + 1) : std::string::npos;
        if (close != std::string::npos) {
            value = body.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // A bare value, or one whose closing quote was never written (rows
            // of the live room write "color='#f97157>"): it ends at a blank.
            size_t start = quoted ? i + 1 : i;
            i = start;
            while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])))
                ++i;
            value = body.substr(start, i - start);
        }
        // Quotes are dropped before entities are decoded, so an apostrophe written as "&apos;"
        // survives in an href.
        std::erase(value, '\'');
        value = decodeEntities(value);
        if (key == "color") {
            if (auto c = parseColor(value))
                style.color = c;
        } else if (key == "size") {
            char* stop = nullptr;
            double size = std::strtod(value.c_str(), &stop);
            // An empty value is read as 0 and fails the lower bound; NaN and infinity fail these
            // comparisons too.
            if (stop && *stop == 0 && size > 0 && size <= 200)
                style.size = size;
        } else if (key == "href") {
            style.href = value;
        }
    }
    return true;
}

// Reads the tag at the start of s ("font", "/font", "a", "/a" with attributes).
// Returns false for anything that is not one of ours.
bool parseTag(const std::string& inner, Style& style, bool* closing) {
    std::string body = inner;
    *closing = !body.empty() && body[0] == '/';
    if (*closing)
        body = body.substr(1);
    size_t nameEnd = 0;
    while (nameEnd < body.size() && std::isalpha(static_cast<unsigned char>(body[nameEnd])))
        ++nameEnd;
    std::string name = lower(body.substr(0, nameEnd));
    if (name != "font" && name != "a")
        return false;
    // The name must end at a blank or at the end of the tag, so "<a1>" and "<a/>" are left as
    // text.
    if (nameEnd < body.size() && !std::isspace(static_cast<unsigned char>(body[nameEnd])))
        return false;
    style.tag = name;
    // A closing tag may carry trailing blanks but no attributes.
    if (*closing)
        return body.find_first_not_of(" \t\r\n", nameEnd) == std::string::npos;
    return parseAttributes(body.substr(nameEnd), style);
}

} // namespace

std::vector<RichTextMarkup::Run> RichTextMarkup::parse(const std::string& markup) {
    std::vector<Run> runs;
    std::vector<Style> stack;
    std::string pending;
    auto current = [&] {
        Run run;
        // Walks from the outermost tag inwards, letting inner values win: a size 12 tag inside a
        // red size 20 one gives red text at 12.
        for (const Style& s : stack) {
            if (s.color)
                run.color = s.color;
            if (s.size)
                run.size = s.size;
            if (s.href)
                run.href = s.href;
        }
        return run;
    };
    auto flush = [&] {
        if (pending.empty())
            return;
        Run run = current();
        run.text = decodeEntities(pending);
        pending.clear();
        // Neighbours of equal style are joined, so "a<font>b</font>c" is a single run.
        if (!runs.empty() && runs.back().color == run.color && runs.back().size == run.size &&
            runs.back().href == run.href)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
    };
    size_t i = 0;
    while (i < markup.size()) {
        size_t open = markup.find('<', i);
        if (open == std::string::npos) {
            pending += markup.substr(i);
            break;
        }
        pending += markup.substr(i, open - i);
        size_t close = markup.find('>', open + 1);
        size_t nextOpen = markup.find('<', open + 1);
        // A "<" with no ">" after it, or with another "<" before that ">", is plain text: in "a <
        // b <font>c" the first one is kept and the tag still works. Quotes are not considered, so
        // a ">" inside an attribute value has to be written as "&gt;".
        if (close == std::string::npos || (nextOpen != std::string::npos && nextOpen < close)) {
            pending += '<';
            i = open + 1;
            continue;
        }
        Style style;
        bool closing = false;
        std::string inner = markup.substr(open + 1, close - open - 1);
        if (!parseTag(inner, style, &closing)) {
            pending += markup.substr(open, close - open + 1);
            i = close + 1;
            continue;
        }
        // Text gathered so far belongs to the old style, so it must be emitted before the stack
        // changes.
        flush();
        if (closing) {
            // Closes back to the nearest opening of the same name, along with unclosed tags inside
            // it: "</font>" also ends an "<a>" opened within. Without a match the stack stays as
            // it is, and the tag still leaves the text.
            for (size_t k = stack.size(); k-- > 0;)
                if (stack[k].tag == style.tag) {
                    stack.erase(stack.begin() + static_cast<long>(k), stack.end());
                    break;
                }
        } else if (stack.size() < 64) {
            // The limit bounds the stack that current() walks for each run; deeper opening tags
            // leave the text without changing the style.
            stack.push_back(style);
        }
        i = close + 1;
    }
    flush();
    return runs;
}

std::string RichTextMarkup::plainText(const std::string& markup) {
    std::string text;
    for (const Run& run : parse(markup))
        text += run.text;
    return text;
}

// Both kinds of quote are replaced as well, so the result also fits inside a quoted attribute
// value. The five characters are ASCII, so the bytes of longer UTF-8 sequences pass unchanged.
std::string RichTextMarkup::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

NSAttributedString RichTextMarkup::attributedString(const std::string& markup, const UIFont& font,
                                                    const UIColor& color, const UIColor& linkColor,
                                                    const NSParagraphStyle& style) {
    NSMutableAttributedString text;
    for (const Run& run : parse(markup)) {
        // A run's own colour beats the link colour, which beats the base colour; a size replaces
        // only the size of the base font.
        NSAttributes attributes = {
            {NSFontAttributeName, run.size ? font.fontWithSize(*run.size) : font},
            {NSForegroundColorAttributeName, run.color.value_or(run.href ? linkColor : color)},
            {NSParagraphStyleAttributeName, style}};
        // Tests for presence, not content, so an empty href still marks a link.
        if (run.href)
            attributes[NSLinkAttributeName] = *run.href;
        text.appendAttributedString(NSAttributedString(run.text, attributes));
    }
    return text;
}
