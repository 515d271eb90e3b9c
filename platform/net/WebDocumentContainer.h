#pragma once

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class CGContext;
class UIImage;

namespace platform {

// A script element of a page as the parser met it: its source address or text.
struct WebScriptSource {
    std::string src;
    std::string text;
};

// The drawing and resource side of one page for the layout engine: fonts
// through the graphics layer's font table and Pango, drawing on a CGContext,
// stylesheets through a fetch function, pictures from a store the view fills
// as they arrive. Made and parsed on a worker; drawn on the main thread.
// Final: the engine's base class has no virtual destructor, so a class made
// from this one would be destroyed only in part through a pointer to it.
class WebDocumentContainer final : public litehtml::document_container {
public:
    // Returns the text of a stylesheet, or nothing when it cannot be had.
    using StylesheetFetch = std::function<std::optional<std::string>(const std::string& url)>;

    WebDocumentContainer(std::string baseUrl, int viewportWidth, StylesheetFetch fetch);
    ~WebDocumentContainer();

    // Parsing.
    static litehtml::context& sharedContext();
    const std::string& baseUrl() const { return m_baseUrl; }
    const std::string& caption() const { return m_caption; }
    const std::vector<WebScriptSource>& scripts() const { return m_scripts; }
    std::string resolve(const std::string& reference) const;
    // reference made absolute against base, as a browser does.
    static std::string resolveAgainst(const std::string& base, const std::string& reference);
    void setViewportWidth(int width) { m_viewportWidth = width; }
    // Stylesheets are only fetched while parsing; the builder drops the fetch after it.
    void setStylesheetFetch(StylesheetFetch fetch) { m_fetch = std::move(fetch); }

    // Pictures: the addresses the page asked for, and the ones that arrived.
    std::vector<std::string> requestedImages() const;
    void setImage(const std::string& url, std::shared_ptr<UIImage> image);
    bool hasImage(const std::string& url) const;

    // What a click on an anchor reports, with the absolute address.
    std::function<void(const std::string& url)> onAnchorClick;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "sans-serif"; }
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font;
    struct Clip {
        litehtml::position box;
        litehtml::border_radiuses radius;
    };

    std::shared_ptr<UIImage> imageFor(const std::string& src, const std::string& baseurl) const;
    // The absolute address of a picture, kept: every layout pass asks for each picture's size.
    std::string imageUrl(const std::string& src, const std::string& baseurl) const;
    void applyClips(CGContext& context) const;
    void drawImageTiles(CGContext& context, const UIImage& image, const litehtml::background_paint& bg) const;

    std::string m_baseUrl;
    int m_viewportWidth;
    StylesheetFetch m_fetch;
    std::string m_caption;
    std::vector<WebScriptSource> m_scripts;
    std::vector<Clip> m_clips;
    mutable std::mutex m_imageMutex;
    std::set<std::string> m_requestedImages;
    std::map<std::string, std::shared_ptr<UIImage>> m_images;
    // By base and reference; under m_imageMutex, emptied when the base changes.
    mutable std::unordered_map<std::string, std::string> m_imageUrls;
    int m_importDepth = 0;
};

} // namespace platform
