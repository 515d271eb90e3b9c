/*
 * Resolves font names to a family and weight, and turns the result into Pango descriptions and
 * metrics. A font holds plain values and no Pango object; metrics come from the calling thread's
 * TextSystem, which calls createDescription() back when it has not yet measured that font.
 */
#include "platform/graphics/UIFont.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/TextSystem.h"

#include <pango/pango.h>

#include <mutex>
#include <set>

namespace {

// The weight comes from the bold field and is not read out of the name.
struct FontAlias {
    const char* name;
    const char* family;
    bool bold;
};

// The fonts the screens name, and what stands in for each. Text is Chinese first,
// so every family here covers the simplified Chinese glyph set.
constexpr FontAlias kFontTable[] = {
    {"Georgia", "Noto Serif CJK SC", false},
    {"Georgia-Bold", "Noto Serif CJK SC", true},
    {"Arial Rounded MT Bold", "Noto Sans CJK SC", true},
    {"ArialRoundedMTBold", "Noto Sans CJK SC", true},
    {"Helvetica", "Noto Sans CJK SC", false},
    {"Helvetica-Bold", "Noto Sans CJK SC", true},
    {"HelveticaNeue", "Noto Sans CJK SC", false},
    {"HelveticaNeue-Bold", "Noto Sans CJK SC", true},
};

void reportUnknownFontOnce(const std::string& name) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    // insert() reports true just for a name not seen before; the lock lets threads share the set.
    if (reported.insert(name).second)
        platform::GraphicsLog::warn("font '" + name + "' is not known; using the system font");
}

} // namespace

const char* UIFont::systemFamily() {
    return "Noto Sans CJK SC";
}

UIFont::UIFont(std::string name, std::string family, double size, bool bold)
    : m_name(std::move(name)), m_family(std::move(family)), m_size(size), m_bold(bold) {}

UIFont UIFont::systemFontOfSize(double size) {
    return UIFont("System", systemFamily(), size, false);
}

UIFont UIFont::boldSystemFontOfSize(double size) {
    return UIFont("System-Bold", systemFamily(), size, true);
}

UIFont UIFont::fontWithName(const std::string& name, double size) {
    for (const FontAlias& alias : kFontTable) {
        // The match is exact, including case and spaces, so "helvetica" falls through to the
        // system font.
        if (name == alias.name)
            return UIFont(name, alias.family, size, alias.bold);
    }
    reportUnknownFontOnce(name);
    // The requested name is kept, so this font compares unequal to systemFontOfSize() although
    // both draw alike.
    return UIFont(name, systemFamily(), size, false);
}

UIFont UIFont::fontWithSize(double size) const {
    UIFont font = *this;
    font.m_size = size;
    return font;
}

PangoFontDescription* UIFont::createDescription() const {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, m_family.c_str());
    pango_font_description_set_weight(desc, m_bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is not scaled by the context's resolution; 14 points become 14 * 1024 =
    // 14336 units.
    pango_font_description_set_absolute_size(desc, m_size * PANGO_SCALE);
    return desc;
}

double UIFont::ascender() const {
    return platform::TextSystem::current().metrics(*this).ascent;
}

double UIFont::descender() const {
    // TextSystem stores the descent as a positive number; leading() relies on the negative sign
    // given here.
    return -platform::TextSystem::current().metrics(*this).descent;
}

double UIFont::lineHeight() const {
    return platform::TextSystem::current().metrics(*this).height;
}
