#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

// A font by family, size in points and weight. The names the screens ask for are
// mapped onto the fonts this system ships (see the table in UIFont.cpp).
class UIFont {
public:
    UIFont() = default;

    static UIFont systemFontOfSize(double size);
    static UIFont boldSystemFontOfSize(double size);
    // An unknown name falls back to the system font, reported once per name.
    static UIFont fontWithName(const std::string& name, double size);

    const std::string& familyName() const { return m_family; }
    const std::string& fontName() const { return m_name; }
    double pointSize() const { return m_size; }
    bool isBold() const { return m_bold; }
    UIFont fontWithSize(double size) const;

    // Metrics in points, from the font itself.
    double ascender() const;
    double descender() const; // negative, below the baseline
    double lineHeight() const;
    double leading() const { return lineHeight() - ascender() + descender(); }

    // A new description for Pango; the caller frees it.
    PangoFontDescription* createDescription() const;

    bool operator==(const UIFont&) const = default;

    static const char* systemFamily();

private:
    UIFont(std::string name, std::string family, double size, bool bold);

    std::string m_name = "System";
    std::string m_family = systemFamily();
    double m_size = 12;
    bool m_bold = false;
};
