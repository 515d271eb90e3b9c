#pragma once

enum class NSTextAlignment { Left, Center, Right, Justified, Natural };

enum class NSLineBreakMode {
    ByWordWrapping,
    ByCharWrapping,
    ByClipping,
    ByTruncatingHead,
    ByTruncatingTail,
    ByTruncatingMiddle,
};

// How the lines of a paragraph are laid out.
struct NSParagraphStyle {
    NSTextAlignment alignment = NSTextAlignment::Natural;
    double lineSpacing = 0; // points between lines
    NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;

    bool operator==(const NSParagraphStyle&) const = default;
    static NSParagraphStyle defaultParagraphStyle() { return {}; }
};

using NSMutableParagraphStyle = NSParagraphStyle;
