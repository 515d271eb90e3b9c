#pragma once

#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

enum class UIImageResizingMode { Tile, Stretch };

// One straight (not premultiplied) pixel, for reading pictures back.
struct RGBA8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA8&) const = default;
};

// A picture: premultiplied ARGB32 pixels and a scale (pixels per point). It may
// carry stretch caps (drawn as nine parts) or, when animated, a list of frames.
// Images never change once made; each operation returns a new one.
class UIImage {
public:
    // From the bundle (Sandbox::bundleResources). The name may carry a folder and an extension
    // ("ProgressHUD.bundle/success-white.png"); @3x, @2x and the plain file are
    // tried in the order that suits the screen's scale. Missing: none, logged.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    static std::shared_ptr<UIImage> imageWithData(const std::vector<uint8_t>& data, double scale = 1);
    static std::shared_ptr<UIImage> imageWithData(const uint8_t* data, size_t size, double scale = 1);
    // Every frame of a GIF with its delay; duration is their sum.
    static std::shared_ptr<UIImage> animatedImageWithGIFData(const std::vector<uint8_t>& data);
    static std::shared_ptr<UIImage> animatedImageWithImages(std::vector<std::shared_ptr<UIImage>> images,
                                                            double duration);
    // Takes over one reference to surface, which must be an ARGB32 image surface.
    static std::shared_ptr<UIImage> imageWithSurface(cairo_surface_t* surface, double scale);
    static std::shared_ptr<UIImage> imageWithSurfaceCopy(cairo_surface_t* surface, double scale);

    // Named images stay cached until this is called (on a memory warning).
    static void clearNamedImageCache();

    ~UIImage();
    UIImage(const UIImage&) = delete;
    UIImage& operator=(const UIImage&) = delete;

    CGSize size() const;
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const { return m_surface; }

    // Animated images: the frames, the time of one pass, and each frame's delay.
    const std::vector<std::shared_ptr<UIImage>>& images() const { return m_frames; }
    double duration() const { return m_duration; }
    const std::vector<double>& frameDelays() const { return m_delays; }

    UIEdgeInsets capInsets() const { return m_capInsets; }
    UIImageResizingMode resizingMode() const { return m_resizingMode; }
    int leftCapWidth() const { return static_cast<int>(m_capInsets.left); }
    int topCapHeight() const { return static_cast<int>(m_capInsets.top); }
    std::shared_ptr<UIImage>
    resizableImageWithCapInsets(UIEdgeInsets insets,
                                UIImageResizingMode mode = UIImageResizingMode::Tile) const;
    // The middle is one point wide and high: everything else is caps.
    std::shared_ptr<UIImage> stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;

    // Same pixels read at another scale.
    std::shared_ptr<UIImage> imageWithScale(double scale) const;
    // Redrawn to a new size in points, at this image's scale.
    std::shared_ptr<UIImage> imageScaledToSize(CGSize size) const;
    // A part of the pixels (a sprite of a sheet); rect in pixels.
    std::shared_ptr<UIImage> imageByCroppingToRect(CGRect pixelRect) const;
    // Blurred on the CPU: an edge spreads over radius pixels.
    std::shared_ptr<UIImage> imageByBlurring(double radiusPixels) const;
    // The copy that draws of this picture filling width x height device
    // pixels take, made now: a picture about to show scaled is resampled
    // where it is made (a worker) rather than in the frames that first draw
    // it. Nothing to do at the picture's own size. Safe from any thread.
    void prepareScaledCopy(int width, int height) const;

    // Into the current context, upright; caps honoured.
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, double alpha) const;
    void drawAtPoint(CGPoint point) const;

    RGBA8 pixelAt(int x, int y) const;

private:
    UIImage(cairo_surface_t* surface, double scale);
    std::shared_ptr<UIImage> copyWithSurface(cairo_surface_t* surface) const;

    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    UIEdgeInsets m_capInsets;
    UIImageResizingMode m_resizingMode = UIImageResizingMode::Tile;
    std::vector<std::shared_ptr<UIImage>> m_frames;
    std::vector<double> m_delays;
    double m_duration = 0;
};

std::optional<std::vector<uint8_t>> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
// Quality from 0 (smallest) to 1 (best).
std::optional<std::vector<uint8_t>> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image,
                                                              double quality);
