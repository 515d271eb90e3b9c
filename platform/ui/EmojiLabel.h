#pragma once

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/UIView.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class TextLayout;
}

// A label that draws the face codes of the face table ("[微笑]" and the like)
// as pictures one line high inside the text, and measures them the same way.
// The table comes from the bundle's "expressionImage.plist" (code to picture
// name); a code with no picture stays text.
class EmojiLabel : public UIView {
public:
    explicit EmojiLabel(CGRect frame = CGRectZero);
    ~EmojiLabel() override;

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    void setFont(const UIFont& font);
    const UIFont& font() const { return m_font; }
    void setTextColor(const UIColor& color);
    const UIColor& textColor() const { return m_color; }
    void setNumberOfLines(int lines);
    void setLineSpacing(double spacing);
    void setLineBreakMode(NSLineBreakMode mode);
    void setTextAlignment(NSTextAlignment alignment);

    // The text with faces as attachments, in a font and colour.
    static NSAttributedString attributedText(const std::string& text, const UIFont& font,
                                             const UIColor& color, const NSParagraphStyle& style = {});
    static CGSize sizeForText(const std::string& text, double width, const UIFont& font,
                              double lineSpacing = 0);

    static const std::map<std::string, std::string>& faceTable();
    // Replaces the table read from the bundle (tests; a screen that has its own).
    static void setFaceTable(std::map<std::string, std::string> table);
    static void reloadFaceTable();

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

private:
    void changed();
    NSAttributedString attributed() const;

    std::string m_text;
    UIFont m_font = UIFont::systemFontOfSize(15);
    UIColor m_color = UIColor::blackColor();
    int m_lines = 0;
    double m_lineSpacing = 0;
    NSLineBreakMode m_mode = NSLineBreakMode::ByWordWrapping;
    NSTextAlignment m_alignment = NSTextAlignment::Natural;
    std::unique_ptr<platform::TextLayout> m_layout;
    CGSize m_layoutSize;
};
