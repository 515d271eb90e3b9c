#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class UIImage;

// A picture that takes the place of one character, one line high.
struct NSTextAttachment {
    std::shared_ptr<UIImage> image;
    CGSize size; // points; zero means the line height, square
    bool operator==(const NSTextAttachment&) const = default;
};

using NSAttributeValue =
    std::variant<UIFont, UIColor, NSParagraphStyle, NSTextAttachment, std::string, double>;
using NSAttributes = std::map<std::string, NSAttributeValue>;

extern const char* const NSFontAttributeName;            // UIFont
extern const char* const NSForegroundColorAttributeName; // UIColor
extern const char* const NSParagraphStyleAttributeName;  // NSParagraphStyle
extern const char* const NSAttachmentAttributeName;      // NSTextAttachment
extern const char* const NSLinkAttributeName;            // std::string

enum NSStringDrawingOptions : unsigned {
    NSStringDrawingTruncatesLastVisibleLine = 1 << 5,
    NSStringDrawingUsesLineFragmentOrigin = 1 << 0,
    NSStringDrawingUsesFontLeading = 1 << 1,
};

// Text with attributes over ranges counted in UTF-16 code units. The runs always
// cover the whole text; ranges that reach past the end are cut at the end.
class NSAttributedString {
public:
    struct Run {
        NSRange range;
        NSAttributes attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(const std::string& text, const NSAttributes& attributes = {});
    virtual ~NSAttributedString() = default;

    const std::string& string() const { return m_text; }
    unsigned long length() const { return m_length; }
    const std::vector<Run>& runs() const { return m_runs; }

    NSAttributes attributesAtIndex(unsigned long index, NSRange* effectiveRange = nullptr) const;
    NSAttributedString attributedSubstringFromRange(NSRange range) const;

    // The size the text takes when laid out within size (see TextLayout); the
    // same layout code draws it, so what is measured is what is drawn.
    CGRect boundingRectWithSize(CGSize size, unsigned options) const;
    CGSize size() const;
    void drawInRect(CGRect rect) const;
    void drawAtPoint(CGPoint point) const;

    bool operator==(const NSAttributedString& other) const;

protected:
    NSRange clamp(NSRange range) const;
    void splitAt(unsigned long index);
    void mergeRuns();

    std::string m_text;
    unsigned long m_length = 0;
    std::vector<Run> m_runs;
};
