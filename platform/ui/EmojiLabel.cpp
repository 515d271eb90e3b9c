/*
 * Replaces face codes in a text with picture attachments, then measures and draws the result. The
 * table from code to image name is shared by all labels and read from the bundle on first use.
 * Measuring and drawing both go through attributedText, so they see the same faces. Each setter
 * drops the cached layout, and drawRect builds it again when it is next needed.
 */
#include "platform/ui/EmojiLabel.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Xml.h"
#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

const char* const kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC stands in for each face

// An empty optional means not read yet, which differs from a table that was read and holds
// nothing. After a failed read the empty table stays in the slot, so the file is not tried again
// on every call.
std::optional<std::map<std::string, std::string>>& tableSlot() {
    static std::optional<std::map<std::string, std::string>> table;
    return table;
}

std::map<std::string, std::string> readPlist() {
    std::map<std::string, std::string> table;
    std::string path = platform::Sandbox::bundleResources() + "/expressionImage.plist";
    std::ifstream in(path);
    if (!in) {
        platform::GraphicsLog::warn("no face table at expressionImage.plist");
        return table;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto parsed = platform::Xml::parse(bytes.str());
    if (!parsed) {
        platform::GraphicsLog::warn("face table does not parse: " + parsed.error);
        return table;
    }
    pugi::xml_node dict = platform::Xml::child(parsed.root(), "dict");
    std::string key;
    // Keys and values are siblings in a plist dict, so the last key seen is held until its string
    // arrives. A repeated key takes the later value.
    for (pugi::xml_node node : dict.children()) {
        std::string name = node.name();
        if (name == "key")
            key = platform::Xml::text(node);
        else if (name == "string" && !key.empty())
            table[key] = platform::Xml::text(node);
    }
    return table;
}

} // namespace

EmojiLabel::EmojiLabel(CGRect frame) : UIView(frame) {
    setOpaque(false);
    // The lines depend on the size, so a resize has to draw again rather than stretch the old
    // pixels.
    setContentMode(UIViewContentMode::Redraw);
}

EmojiLabel::~EmojiLabel() = default;

// The reference points into the shared slot and dangles once reloadFaceTable empties it, so it
// should not be kept.
const std::map<std::string, std::string>& EmojiLabel::faceTable() {
    auto& slot = tableSlot();
    if (!slot)
        slot = readPlist();
    return *slot;
}

// A label that already holds a layout keeps its old faces until a setter or a new size makes it
// build another.
void EmojiLabel::setFaceTable(std::map<std::string, std::string> table) {
    tableSlot() = std::move(table);
}

void EmojiLabel::reloadFaceTable() {
    tableSlot().reset();
}

NSAttributedString EmojiLabel::attributedText(const std::string& text, const UIFont& font,
                                              const UIColor& color, const NSParagraphStyle& style) {
    NSAttributes base = {{NSFontAttributeName, font},
                         {NSForegroundColorAttributeName, color},
                         {NSParagraphStyleAttributeName, style}};
    const auto& table = faceTable();
    NSMutableAttributedString out;
    std::string plain;
    // Plain bytes gather into one run, which must be put out before a face is appended and once
    // more at the end, or text would be lost or out of order.
    auto flush = [&] {
        if (!plain.empty())
            out.appendAttributedString(NSAttributedString(plain, base));
        plain.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        // The longest code that starts here wins.
        std::string best;
        // The map is sorted, so codes sharing the first byte lie together and the loop can stop at
        // the first that differs. With codes "[a]" and "[a]b", the text "[a]bc" matches "[a]b" and
        // goes on at "c".
        auto it = table.lower_bound(text.substr(i, 1));
        for (; it != table.end() && it->first.compare(0, 1, text, i, 1) == 0; ++it)
            if (it->first.size() > best.size() && text.compare(i, it->first.size(), it->first) == 0)
                best = it->first;
        // A code whose picture does not load is left in the text as it was typed.
        std::shared_ptr<UIImage> picture = best.empty() ? nullptr : UIImage::imageNamed(table.at(best));
        if (!picture) {
            // One byte moves at a time, yet UTF-8 characters stay whole: a code that is valid
            // UTF-8 cannot match at a continuation byte, so no flush falls inside a character.
            plain += text[i++];
            continue;
        }
        flush();
        // The face keeps the font and paragraph style of the text around it, so the line is laid
        // out under the same settings.
        NSAttributes face = base;
        face[NSAttachmentAttributeName] = NSTextAttachment{picture, {}};
        out.appendAttributedString(NSAttributedString(kObjectReplacement, face));
        i += best.size();
    }
    flush();
    return out;
}

// Measures without a label, with no line limit and the default alignment and break mode; the black
// colour has no bearing on the size.
CGSize EmojiLabel::sizeForText(const std::string& text, double width, const UIFont& font,
                               double lineSpacing) {
    NSParagraphStyle style;
    style.lineSpacing = lineSpacing;
    platform::TextLayout::Options options;
    options.width = width > 0 ? width : -1;
    platform::TextLayout layout(attributedText(text, font, UIColor::blackColor(), style), options);
    // Rounded up, since a box even a fraction too narrow could wrap the last word: 20.2 becomes
    // 21.
    return {std::ceil(layout.size().width), std::ceil(layout.size().height)};
}

void EmojiLabel::changed() {
    m_layout.reset();
    setNeedsDisplay();
}

void EmojiLabel::setText(const std::string& text) {
    m_text = text;
    changed();
}

void EmojiLabel::setFont(const UIFont& font) {
    m_font = font;
    changed();
}

void EmojiLabel::setTextColor(const UIColor& color) {
    m_color = color;
    changed();
}

void EmojiLabel::setNumberOfLines(int lines) {
    // Negative counts become 0 before they reach the layout as maxLines.
    m_lines = std::max(0, lines);
    changed();
}

void EmojiLabel::setLineSpacing(double spacing) {
    m_lineSpacing = spacing;
    changed();
}

void EmojiLabel::setLineBreakMode(NSLineBreakMode mode) {
    m_mode = mode;
    changed();
}

void EmojiLabel::setTextAlignment(NSTextAlignment alignment) {
    m_alignment = alignment;
    changed();
}

NSAttributedString EmojiLabel::attributed() const {
    NSParagraphStyle style;
    style.alignment = m_alignment;
    style.lineSpacing = m_lineSpacing;
    style.lineBreakMode = m_mode;
    return attributedText(m_text, m_font, m_color, style);
}

// The height offered is ignored; the width and the line limit decide. The layout made here is
// separate from m_layout, which belongs to the size last drawn.
CGSize EmojiLabel::sizeThatFits(CGSize size) const {
    platform::TextLayout::Options options;
    options.width = size.width > 0 ? size.width : -1;
    options.maxLines = m_lines;
    platform::TextLayout layout(attributed(), options);
    return {std::ceil(layout.size().width), std::ceil(layout.size().height)};
}

void EmojiLabel::drawRect(CGRect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGSize size = bounds().size;
    // The layout is reused between draws while the text settings and the size stay the same.
    if (!m_layout || m_layoutSize != size) {
        platform::TextLayout::Options options;
        options.width = size.width;
        options.height = size.height;
        options.maxLines = m_lines;
        m_layout = std::make_unique<platform::TextLayout>(attributed(), options);
        m_layoutSize = size;
    }
    m_layout->draw(*context, {0, 0}, size.width);
}
