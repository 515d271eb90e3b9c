/*
 * Answers a layout engine's callbacks for one page: it measures and paints text with Pango, paints
 * boxes, borders and pictures on a cairo-backed context, and fetches stylesheets. Parsing comes
 * first and fills the caption, the base address, the script list and the set of wanted pictures;
 * pictures are put in later by address and looked up again at layout and drawing. Fonts travel
 * through the engine as integer handles to heap objects, and the drawing target arrives the same
 * way. Clips are kept on a stack of their own, and each drawing call applies them afresh inside
 * its own saved state. One mutex guards the picture tables.
 */
#include "platform/net/WebDocumentContainer.h"

#include "platform/foundation/Sandbox.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/TextSystem.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebStyleComments.h"
#include "platform/net/WebTextMeasures.h"

#include <litehtml/url.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace platform {

// Handed to the engine as an integer handle by create_font and released by delete_font; measuring
// and drawing cast the handle back.
struct WebDocumentContainer::Font {
    // Owned through a raw pointer, so deleting a Font does not free it; delete_font does that
    // first.
    PangoFontDescription* description = nullptr;
    // Names the description for the measures kept across pages.
    std::string key;
    // A bit mask of litehtml font_decoration flags; underline and line-through can both be set.
    unsigned decoration = 0;
    // Pixels above the baseline; with descent, the pixels below it, this makes up the line height
    // reported to the engine.
    int ascent = 0;
    int descent = 0;
};

namespace {

// Stylesheets may import each other; a cycle or a deep chain ends here.
constexpr int kMaxImportDepth = 8;

// The parser's script element: keeps the source address and gathers the
// text children, so that the view can run the scripts in document order.
class ScriptElement : public litehtml::element {
public:
    // Takes an index and not a pointer to the entry, because later scripts grow the vector and may
    // move its entries. The vector itself is held by reference, so the container must outlive the
    // element.
    ScriptElement(const std::shared_ptr<litehtml::document>& doc, std::vector<WebScriptSource>& scripts,
                  size_t index)
        : litehtml::element(doc), m_scripts(scripts), m_index(index) {}

    // Reads the child's text into the script's entry and does not link the child into the tree.
    // Returning true tells the engine the child was accepted.
    bool appendChild(const ptr& el) override {
        if (el && m_index < m_scripts.size())
            el->get_text(m_scripts[m_index].text);
        return true;
    }
    const litehtml::tchar_t* get_tagName() const override { return "script"; }

private:
    std::vector<WebScriptSource>& m_scripts;
    size_t m_index;
};

// Strips white space and both kinds of quotes from the two ends, so ' "Times New Roman" ' gives
// Times New Roman. Text made only of such characters becomes empty.
std::string trimmed(std::string text) {
    // The parameter is unsigned char because isspace is undefined for negative values, which bytes
    // of UTF-8 text can be where char is signed.
    auto notSpace = [](unsigned char c) { return !std::isspace(c) && c != '"' && c != '\''; };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The first family of a CSS list that this system can draw. Generic and
// common families map onto the shipped fonts; other names go through the
// graphics layer's font table, which stands in for the names it knows.
std::string familyFor(const std::string& list) {
    // Names are tried from left to right and unknown ones are skipped: "Foo, Georgia, serif"
    // passes over Foo and ends at Georgia with the serif family. An empty list, or one with no
    // known name, falls through to the system family.
    std::stringstream names(list);
    std::string name;
    while (std::getline(names, name, ',')) {
        name = trimmed(name);
        std::string key = lower(name);
        if (key == "serif" || key == "宋体" || key == "simsun" || key == "times new roman" ||
            key == "times" || key == "georgia")
            return "Noto Serif CJK SC";
        if (key == "monospace" || key == "courier" || key == "courier new")
            return "Noto Sans Mono CJK SC";
        if (key == "sans-serif" || key == "微软雅黑" || key == "microsoft yahei" || key == "arial" ||
            key == "黑体" || key == "simhei")
            return UIFont::systemFamily();
        // A prefix test, so longer names such as "Helvetica Neue" or "Arial Black" match too. The
        // size 12 only serves to make a font whose family name can be read.
        if (key.rfind("helvetica", 0) == 0 || key.rfind("arial", 0) == 0)
            return UIFont::fontWithName(name, 12).familyName();
    }
    return UIFont::systemFamily();
}

// Channels run from 0 to 255 in the engine and from 0 to 1 here, so 51 becomes 0.2.
UIColor colorOf(const litehtml::web_color& color) {
    return UIColor::colorWithRed(color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                                 color.alpha / 255.0);
}

// The handle must be the address of a live CGContext, as WebDocumentView::drawPart passes to the
// document's draw; nothing here can check it.
CGContext& contextOf(litehtml::uint_ptr hdc) {
    return *reinterpret_cast<CGContext*>(hdc);
}

CGRect rectOf(const litehtml::position& box) {
    return CGRectMake(box.x, box.y, box.width, box.height);
}

// A path around box with its four corner radii.
void addRoundedBox(cairo_t* cr, const litehtml::position& box, const litehtml::border_radiuses& r) {
    double x = box.x, y = box.y, w = box.width, h = box.height;
    // An elliptic quarter arc around (cx, cy) starting at angle from.
    auto corner = [cr](double cx, double cy, double rx, double ry, double from) {
        // Drawing a unit circle under a scale gives the elliptic arc. The restore undoes only the
        // transform: the path is not part of cairo's saved state, so the arc stays in it.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    // Drops the current point, so that the first arc is not joined by a line to whatever was drawn
    // before.
    cairo_new_sub_path(cr);
    // Both radii must be above zero, since scaling by zero gives a matrix cairo cannot invert and
    // puts the context into an error state. Otherwise the corner is a plain point.
    if (r.top_left_x > 0 && r.top_left_y > 0)
        corner(x + r.top_left_x, y + r.top_left_y, r.top_left_x, r.top_left_y, M_PI);
    else
        cairo_move_to(cr, x, y);
    if (r.top_right_x > 0 && r.top_right_y > 0)
        corner(x + w - r.top_right_x, y + r.top_right_y, r.top_right_x, r.top_right_y, -M_PI / 2);
    else
        cairo_line_to(cr, x + w, y);
    if (r.bottom_right_x > 0 && r.bottom_right_y > 0)
        corner(x + w - r.bottom_right_x, y + h - r.bottom_right_y, r.bottom_right_x, r.bottom_right_y, 0);
    else
        cairo_line_to(cr, x + w, y + h);
    if (r.bottom_left_x > 0 && r.bottom_left_y > 0)
        corner(x + r.bottom_left_x, y + h - r.bottom_left_y, r.bottom_left_x, r.bottom_left_y, M_PI / 2);
    else
        cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
}

bool hasRadius(const litehtml::border_radiuses& r) {
    return r.top_left_x || r.top_right_x || r.bottom_left_x || r.bottom_right_x;
}

// When the file cannot be opened nothing is copied and the result is an empty string.
std::string readUserAgentStylesheet() {
    std::ifstream file(Sandbox::bundleResources() + "/web/UserAgent.css");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

litehtml::context& WebDocumentContainer::sharedContext() {
    // Made on the first call, which the language guards against several threads at once, and then
    // shared by all pages. It is never deleted, so the stylesheet is read once per process.
    static litehtml::context* context = [] {
        auto* made = new litehtml::context;
        made->load_master_stylesheet(readUserAgentStylesheet().c_str());
        return made;
    }();
    return *context;
}

// The fetch may be empty; linked and imported stylesheets are then skipped.
WebDocumentContainer::WebDocumentContainer(std::string baseUrl, int viewportWidth, StylesheetFetch fetch)
    : m_baseUrl(std::move(baseUrl)), m_viewportWidth(viewportWidth), m_fetch(std::move(fetch)) {}

WebDocumentContainer::~WebDocumentContainer() = default;

// The path with its "." and ".." segments worked out, as a browser does.
static std::string withoutDotSegments(const std::string& path) {
    std::vector<std::string> kept;
    size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    bool endsInDirectory = false;
    // The bound includes the end of the path, so a trailing slash yields one last empty segment;
    // "/a/" is kept as a and "", and joins back to "/a/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Holds the answer for the last segment only, as each round overwrites it.
        endsInDirectory = segment == "." || segment == "..";
        if (segment == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out = path.empty() || path[0] != '/' ? "" : "/";
    for (size_t i = 0; i < kept.size(); ++i)
        out += (i ? "/" : "") + kept[i];
    // A path ending in a dot segment names a directory: "/a/b/.." leaves only a, and the slash
    // added here makes it "/a/".
    if (endsInDirectory && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::string WebDocumentContainer::resolve(const std::string& reference) const {
    return resolveAgainst(m_baseUrl, reference);
}

std::string WebDocumentContainer::resolveAgainst(const std::string& base, const std::string& reference) {
    // An empty reference means the base itself, returned unchanged.
    if (reference.empty())
        return base;
    litehtml::url ref(reference);
    // A reference with its own scheme is already absolute and is returned as written, dot segments
    // included.
    if (ref.has_scheme())
        return reference;
    litehtml::url joined = litehtml::resolve(litehtml::url(base), ref);
    // Rebuilt from its parts so that only the path is rewritten: a joined path "/a/../c.png"
    // becomes "/c.png", while query and fragment stay as they were.
    return litehtml::url(joined.scheme(), joined.authority(), withoutDotSegments(joined.path()),
                         joined.query(), joined.fragment())
        .string();
}

litehtml::uint_ptr WebDocumentContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                     litehtml::font_style italic, unsigned int decoration,
                                                     litehtml::font_metrics* fm) {
    auto* font = new Font;
    const std::string family = familyFor(faceName ? faceName : "");
    // Clamped before use in both the description and the key, so that requests which end up as the
    // same font also share their measures.
    const int clampedWeight = std::clamp(weight, 100, 900), clampedSize = std::max(size, 1);
    const bool isItalic = italic == litehtml::fontStyleItalic;
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, family.c_str());
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(clampedWeight));
    pango_font_description_set_style(font->description, isItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size counts device units and not points, in Pango's fixed-point units: 16 pixels
    // are passed as 16 * 1024 = 16384.
    pango_font_description_set_absolute_size(font->description, clampedSize * PANGO_SCALE);
    // For a bold italic serif at 16 pixels this is "Noto Serif CJK SC/700/i/16". Whatever changes
    // the measures must be part of it; decoration does not and is left out.
    font->key = family + '/' + std::to_string(clampedWeight) + (isItalic ? "/i/" : "/n/") +
                std::to_string(clampedSize);
    font->decoration = decoration;

    const auto metrics = WebTextMeasures::current().metrics(font->key, font->description);
    font->ascent = metrics.ascent;
    font->descent = metrics.descent;
    if (fm) {
        fm->ascent = font->ascent;
        fm->descent = font->descent;
        fm->height = font->ascent + font->descent;
        // Taken as half the font size, not measured: 16 gives 8, and sizes 0 and 1 still give 1.
        fm->x_height = std::max(1, size / 2);
        // Spaces leave no ink of their own, but an underline or line-through has to run on across
        // them.
        fm->draw_spaces = decoration != 0;
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
}

// Ends the life of a handle from create_font; using it afterwards is invalid. A zero handle is
// ignored.
void WebDocumentContainer::delete_font(litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!font)
        return;
    pango_font_description_free(font->description);
    delete font;
}

// Measures through the key shared by equal fonts, so handles made separately for the same font can
// use the same kept widths. A missing font or text counts as width 0.
int WebDocumentContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!font || !text)
        return 0;
    return WebTextMeasures::current().width(font->key, font->description, text);
}

void WebDocumentContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                                     litehtml::uint_ptr hFont, litehtml::web_color color,
                                     const litehtml::position& pos) {
    auto* font = reinterpret_cast<Font*>(hFont);
    if (!font || !text)
        return;
    CGContext& context = contextOf(hdc);
    cairo_t* cr = context.cairo();
    // Matched by the restore at the end, so that clips, colours and line width do not leak into
    // the next drawing call.
    context.saveGState();
    applyClips(context);
    PangoLayout* layout = pango_layout_new(TextSystem::current().context());
    pango_layout_set_font_description(layout, font->description);
    pango_layout_set_text(layout, text, -1);
    // The engine places the box and the baseline is counted up from its bottom: a box from 10 to
    // 29 with descent 4 has its baseline at 25. Pango draws from the layout's top, so the layout's
    // own baseline, say 15, is taken off and drawing starts at 10.
    double baseline = pos.bottom() - font->descent;
    double top = baseline - pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    // Pango paints with the cairo source, which a fill colour alone does not set.
    context.setFillColor(colorOf(color));
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
    cairo_move_to(cr, pos.x, top);
    pango_cairo_show_layout(cr, layout);
    if (font->decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
        context.setStrokeColor(colorOf(color));
        context.setLineWidth(1);
        auto line = [&](double y) {
            context.beginPath();
            context.moveToPoint(pos.x, y);
            context.addLineToPoint(pos.x + pos.width, y);
            context.strokePath();
        };
        // A stroke of width 1 centred 1.5 below the baseline covers the band from 1 to 2 below it;
        // for a baseline at 25 that is 26 to 27.
        if (font->decoration & litehtml::font_decoration_underline)
            line(baseline + 1.5);
        if (font->decoration & litehtml::font_decoration_linethrough)
            line(baseline - font->ascent / 3.0);
    }
    g_object_unref(layout);
    context.restoreGState();
}

void WebDocumentContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    CGContext& context = contextOf(hdc);
    context.saveGState();
    applyClips(context);
    // A marker with a picture never falls back to a shape: until the picture arrives, nothing is
    // drawn. This early way out needs its own restore.
    if (!marker.image.empty()) {
        if (auto image = imageFor(marker.image, marker.baseurl ? marker.baseurl : ""))
            context.drawImage(rectOf(marker.pos), *image);
        context.restoreGState();
        return;
    }
    CGRect box = rectOf(marker.pos);
    context.setFillColor(colorOf(marker.color));
    context.setStrokeColor(colorOf(marker.color));
    context.setLineWidth(1);
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        context.strokeEllipseInRect(box);
        break;
    case litehtml::list_style_type_disc:
        context.fillEllipseInRect(box);
        break;
    case litehtml::list_style_type_square:
        context.fillRect(box);
        break;
    default:
        break;
    }
    context.restoreGState();
}

// Only notes the address; nothing is loaded here. The owner reads the list through requestedImages
// and hands pictures back through setImage, using the same absolute address.
void WebDocumentContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    if (!src || !*src)
        return;
    // Must come before the lock, because imageUrl takes the same mutex and std::mutex cannot be
    // locked twice by one thread.
    std::string url = imageUrl(src, baseurl ? baseurl : "");
    std::lock_guard lock(m_imageMutex);
    m_requestedImages.insert(url);
}

std::string WebDocumentContainer::imageUrl(const std::string& src, const std::string& baseurl) const {
    // The line break keeps the two parts apart; without it, base "a" with "bc" and base "ab" with
    // "c" would share an entry.
    std::string key = baseurl + '\n' + src;
    std::lock_guard lock(m_imageMutex);
    // Adds an empty entry when the key is new, and only then is the address worked out; later
    // calls return the kept one. The result is copied out while the lock is still held.
    auto [kept, added] = m_imageUrls.try_emplace(std::move(key));
    if (added)
        kept->second = baseurl.empty() ? resolve(src) : resolveAgainst(baseurl, src);
    return kept->second;
}

std::shared_ptr<UIImage> WebDocumentContainer::imageFor(const std::string& src,
                                                        const std::string& baseurl) const {
    // Called before locking for the same reason as in load_image. The shared pointer returned
    // keeps the picture alive even if setImage replaces it meanwhile.
    std::string url = imageUrl(src, baseurl);
    std::lock_guard lock(m_imageMutex);
    auto found = m_images.find(url);
    return found == m_images.end() ? nullptr : found->second;
}

// Reports 0 by 0 until the picture has arrived, so a page laid out earlier needs another layout to
// take in the real size.
void WebDocumentContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                          litehtml::size& sz) {
    sz.width = 0;
    sz.height = 0;
    if (!src || !*src)
        return;
    if (auto image = imageFor(src, baseurl ? baseurl : "")) {
        sz.width = static_cast<int>(std::lround(image->size().width));
        sz.height = static_cast<int>(std::lround(image->size().height));
    }
}

// A copy, sorted by address and without duplicates, so it does not show the order in the document.
std::vector<std::string> WebDocumentContainer::requestedImages() const {
    std::lock_guard lock(m_imageMutex);
    return {m_requestedImages.begin(), m_requestedImages.end()};
}

void WebDocumentContainer::setImage(const std::string& url, std::shared_ptr<UIImage> image) {
    std::lock_guard lock(m_imageMutex);
    m_images[url] = std::move(image);
}

// Tells whether an entry exists, even one holding a null picture, for which imageFor returns null
// just as for a missing one.
bool WebDocumentContainer::hasImage(const std::string& url) const {
    std::lock_guard lock(m_imageMutex);
    return m_images.count(url) != 0;
}

void WebDocumentContainer::drawImageTiles(CGContext& context, const UIImage& image,
                                          const litehtml::background_paint& bg) const {
    // Width and height fall back to the picture's own size separately, each when the engine gives
    // none.
    double w = bg.image_size.width > 0 ? bg.image_size.width : image.size().width;
    double h = bg.image_size.height > 0 ? bg.image_size.height : image.size().height;
    // The sizes are divisors and loop steps below; a zero step would never reach the end.
    if (w <= 0 || h <= 0)
        return;
    const litehtml::position& clip = bg.clip_box;
    bool repeatX =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    bool repeatY =
        bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    double startX = bg.position_x, startY = bg.position_y;
    // Moves the first tile back by whole tiles until it starts at or just before the clip edge.
    // With position 30, edge 0 and width 20, ceil(1.5) = 2 tiles give -10, and tiles follow at 10
    // and 30 in step with the position. A start left of the edge moves forward the same way.
    if (repeatX)
        startX -= std::ceil((startX - clip.x) / w) * w;
    if (repeatY)
        startY -= std::ceil((startY - clip.y) / h) * h;
    // Without repeat the end lies one tile after the start, so the loop runs once. Tiles reaching
    // past the clip box are cut by the clip draw_background has set.
    double endX = repeatX ? clip.right() : startX + w;
    double endY = repeatY ? clip.bottom() : startY + h;
    for (double y = startY; y < endY; y += h)
        for (double x = startX; x < endX; x += w)
            context.drawImage(CGRectMake(x, y, w, h), image);
}

void WebDocumentContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    CGContext& context = contextOf(hdc);
    cairo_t* cr = context.cairo();
    context.saveGState();
    applyClips(context);
    // A saved state does not cover the path, so leftovers must be dropped before the outline is
    // built, or they would join the clip.
    cairo_new_path(cr);
    addRoundedBox(cr, bg.border_box, bg.border_radius);
    cairo_clip(cr);
    // Clips intersect: what is painted lies inside both the rounded border box and the clip box.
    context.clipToRect(rectOf(bg.clip_box));
    // The colour goes down before the picture, so it shows through the picture's transparent parts
    // and around its tiles.
    if (bg.color.alpha) {
        context.setFillColor(colorOf(bg.color));
        context.fillRect(rectOf(bg.clip_box));
    }
    if (!bg.image.empty())
        if (auto image = imageFor(bg.image, bg.baseurl))
            drawImageTiles(context, *image, bg);
    context.restoreGState();
}

void WebDocumentContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                        const litehtml::position& draw_pos, bool) {
    CGContext& context = contextOf(hdc);
    cairo_t* cr = context.cairo();
    context.saveGState();
    applyClips(context);
    auto visible = [](const litehtml::border& b) {
        return b.width > 0 && b.style != litehtml::border_style_none &&
               b.style != litehtml::border_style_hidden;
    };
    auto dash = [cr](const litehtml::border& b) {
        // With a single entry cairo uses the same length for dash and gap: a dotted border 2 wide
        // gives 2 on and 2 off, a dashed one 6 on and 6 off. Other styles must clear the pattern,
        // as the previous side may have left one set.
        double on = b.style == litehtml::border_style_dotted ? b.width : b.width * 3.0;
        if (b.style == litehtml::border_style_dotted || b.style == litehtml::border_style_dashed)
            cairo_set_dash(cr, &on, 1, 0);
        else
            cairo_set_dash(cr, nullptr, 0, 0);
    };
    const auto& t = borders.top;
    // One stroke has a single width and dash, so all four sides must agree on them. Testing only
    // the top for visibility is enough, since the others share its width and style.
    bool uniform = visible(t) && t.width == borders.left.width && t.width == borders.right.width &&
                   t.width == borders.bottom.width && t.style == borders.left.style &&
                   t.style == borders.right.style && t.style == borders.bottom.style;
    if (uniform && hasRadius(borders.radius)) {
        // One stroke along the rounded outline, half a width inside the box.
        litehtml::position inner = draw_pos;
        // A stroke spreads half its width to each side. For a box 100 wide with a border of 4, the
        // outline runs from 2 to 98 and the ink from 0 to 100.
        double half = t.width / 2.0;
        litehtml::border_radiuses r = borders.radius;
        cairo_save(cr);
        cairo_translate(cr, half, half);
        inner.width -= t.width;
        inner.height -= t.width;
        addRoundedBox(cr, inner, r);
        cairo_restore(cr);
        context.setStrokeColor(colorOf(t.color));
        context.setLineWidth(t.width);
        dash(t);
        cairo_stroke(cr);
        context.restoreGState();
        return;
    }
    auto side = [&](const litehtml::border& b, double x1, double y1, double x2, double y2) {
        if (!visible(b))
            return;
        context.setStrokeColor(colorOf(b.color));
        context.setLineWidth(b.width);
        dash(b);
        context.beginPath();
        context.moveToPoint(x1, y1);
        context.addLineToPoint(x2, y2);
        context.strokePath();
    };
    double l = draw_pos.x, r = draw_pos.right(), tp = draw_pos.y, bt = draw_pos.bottom();
    // Each line runs half its width inside the edge: a top border of 4 at y 10 is centred on 12
    // and covers 10 to 14. Left and right come last and paint over the corners they share with top
    // and bottom.
    side(borders.top, l, tp + borders.top.width / 2.0, r, tp + borders.top.width / 2.0);
    side(borders.bottom, l, bt - borders.bottom.width / 2.0, r, bt - borders.bottom.width / 2.0);
    side(borders.left, l + borders.left.width / 2.0, tp, l + borders.left.width / 2.0, bt);
    side(borders.right, r - borders.right.width / 2.0, tp, r - borders.right.width / 2.0, bt);
    context.restoreGState();
}

void WebDocumentContainer::set_caption(const litehtml::tchar_t* caption) {
    m_caption = caption ? caption : "";
}

void WebDocumentContainer::set_base_url(const litehtml::tchar_t* base_url) {
    if (!base_url || !*base_url)
        return;
    // Resolved against the base held so far, so a relative base address works too. A null or empty
    // one leaves the base as it was.
    m_baseUrl = resolve(base_url);
    std::lock_guard lock(m_imageMutex);
    // Entries made without a base of their own were worked out from the old page base and would
    // now be wrong.
    m_imageUrls.clear();
}

void WebDocumentContainer::link(const std::shared_ptr<litehtml::document>& doc,
                                const litehtml::element::ptr& el) {
    if (!el || !m_fetch)
        return;
    // The default keeps a missing attribute from coming back as null, which could not be made into
    // a string.
    std::string rel = lower(el->get_attr("rel", ""));
    const char* href = el->get_attr("href");
    if (rel.find("stylesheet") == std::string::npos || !href || !*href)
        return;
    std::string url = resolve(href);
    // The sheet's own address goes along as its base, so that relative references inside it
    // resolve against the sheet and not the page. A failed fetch adds nothing.
    if (auto text = m_fetch(url))
        doc->add_stylesheet(WebStyleComments::strip(*text).c_str(), url.c_str(), el->get_attr("media"));
}

void WebDocumentContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    if (onAnchorClick && url)
        onAnchorClick(url);
}

void WebDocumentContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    if (tt == litehtml::text_transform_uppercase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::toupper(c); });
    else if (tt == litehtml::text_transform_lowercase)
        text = lower(text);
    else if (tt == litehtml::text_transform_capitalize && !text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

void WebDocumentContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                      litehtml::tstring& baseurl) {
    // Cleared first, so every early return and a failed fetch leave the engine with an empty
    // sheet.
    text.clear();
    if (!m_fetch || m_importDepth >= kMaxImportDepth)
        return;
    std::string absolute = baseurl.empty() ? resolve(url) : resolveAgainst(baseurl, url);
    ++m_importDepth;
    if (auto fetched = m_fetch(absolute)) {
        text = WebStyleComments::strip(*fetched);
        // Changed only on success; references inside the imported sheet then resolve against its
        // own address.
        baseurl = absolute;
    }
    --m_importDepth;
}

// Only remembers the clip; it takes effect when the next drawing call runs applyClips. The last
// one set is the first one removed.
void WebDocumentContainer::set_clip(const litehtml::position& pos,
                                    const litehtml::border_radiuses& bdr_radius, bool, bool) {
    m_clips.push_back({pos, bdr_radius});
}

void WebDocumentContainer::del_clip() {
    if (!m_clips.empty())
        m_clips.pop_back();
}

// Each clip narrows the one before: boxes spanning 0 to 100 and 50 to 150 leave 50 to 100. Callers
// must have saved the state first, since only a restore widens the clip again.
void WebDocumentContainer::applyClips(CGContext& context) const {
    cairo_t* cr = context.cairo();
    for (const Clip& clip : m_clips) {
        cairo_new_path(cr);
        addRoundedBox(cr, clip.box, clip.radius);
        cairo_clip(cr);
    }
}

void WebDocumentContainer::get_client_rect(litehtml::position& client) const {
    // Only the width is real; the height is given as 0, as in get_media_features.
    client = litehtml::position(0, 0, m_viewportWidth, 0);
}

std::shared_ptr<litehtml::element>
WebDocumentContainer::create_element(const litehtml::tchar_t* tag_name,
                                     const litehtml::string_map& attributes,
                                     const std::shared_ptr<litehtml::document>& doc) {
    // For other tags null leaves the engine to make its own element. The name is compared without
    // regard to case.
    if (!tag_name || litehtml::t_strcasecmp(tag_name, "script") != 0)
        return nullptr;
    WebScriptSource source;
    // Uses the base address in force at this point of the parse. A script without the attribute
    // keeps an empty source and gets its text through appendChild.
    if (auto src = attributes.find("src"); src != attributes.end())
        source.src = resolve(src->second);
    // The entry must exist before the element is made, because the element refers to it by index.
    // Entries follow the order in which elements are created.
    m_scripts.push_back(source);
    return std::make_shared<ScriptElement>(doc, m_scripts, m_scripts.size() - 1);
}

void WebDocumentContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    // The same width get_client_rect reports, so media queries and layout agree; a change through
    // setViewportWidth shows the next time the engine asks.
    media.width = m_viewportWidth;
    media.height = 0;
    media.device_width = m_viewportWidth;
    media.device_height = 0;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

// The same answer for every page.
void WebDocumentContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

} // namespace platform
