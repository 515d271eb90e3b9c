#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/ui/CAAnimation.h"
#include "platform/ui/LayerState.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CALayer;
class UIImage;
typedef struct _cairo_surface cairo_surface_t;

extern const char* const kCAGravityResize;
extern const char* const kCAGravityResizeAspect;
extern const char* const kCAGravityResizeAspectFill;
extern const char* const kCAGravityCenter;
extern const char* const kCAGravityTop;
extern const char* const kCAGravityBottom;
extern const char* const kCAGravityLeft;
extern const char* const kCAGravityRight;
extern const char* const kCAGravityTopLeft;
extern const char* const kCAGravityTopRight;
extern const char* const kCAGravityBottomLeft;
extern const char* const kCAGravityBottomRight;

// Who draws a layer's content (a view does this for its layer).
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    // Draws the part rect (in bounds coordinates) into context; false when the
    // delegate draws nothing at all, so the layer keeps no backing store.
    virtual bool drawLayer(CALayer& layer, CGContext& context, CGRect rect) = 0;
    virtual void layerWillChange(CALayer&) {}
};

// A rectangle of the composited tree: model values, the running animations that
// make the presentation, a backing store for drawn content, and sublayers.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> layer();
    CALayer();
    virtual ~CALayer();
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    // Geometry (model values).
    CGPoint position() const { return m_model.position; }
    void setPosition(CGPoint p);
    CGRect bounds() const { return m_model.bounds; }
    void setBounds(CGRect b);
    CGPoint anchorPoint() const { return m_model.anchorPoint; }
    void setAnchorPoint(CGPoint p);
    CGAffineTransform affineTransform() const { return m_model.transform; }
    void setAffineTransform(const CGAffineTransform& t);
    CGRect frame() const { return m_model.frame(); }
    void setFrame(CGRect frame);
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z);

    // Looks.
    double opacity() const { return m_model.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    std::optional<UIColor> backgroundColor() const { return m_model.backgroundColor; }
    void setBackgroundColor(std::optional<UIColor> color);
    double cornerRadius() const { return m_model.cornerRadius; }
    void setCornerRadius(double r);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool on);
    double borderWidth() const { return m_model.borderWidth; }
    void setBorderWidth(double w);
    UIColor borderColor() const { return m_model.borderColor; }
    void setBorderColor(const UIColor& c);
    UIColor shadowColor() const { return m_model.shadowColor; }
    void setShadowColor(const UIColor& c);
    double shadowOpacity() const { return m_model.shadowOpacity; }
    void setShadowOpacity(double o);
    CGSize shadowOffset() const { return m_model.shadowOffset; }
    void setShadowOffset(CGSize o);
    double shadowRadius() const { return m_model.shadowRadius; }
    void setShadowRadius(double r);
    // A closed shape in bounds coordinates drawn with the context's path calls.
    void setShadowPath(std::function<void(CGContext&)> path);
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool on);
    // How far, in points, the layer blurs what lies under it before drawing
    // itself (see platform::BackdropFrost); 0 leaves it sharp.
    double backdropFrost() const { return m_backdropFrost; }
    void setBackdropFrost(double spread);
    // Whether the layer or one below it frosts what lies under it.
    bool treeFrostsBackdrop() const;
    const std::shared_ptr<UIImage>& contents() const { return m_contents; }
    void setContents(std::shared_ptr<UIImage> image);
    const std::string& contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(const std::string& gravity);
    double contentsScale() const;

    // Tree.
    CALayer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<CALayer> layer);
    void insertSublayer(std::shared_ptr<CALayer> layer, size_t index);
    void insertSublayerBelow(std::shared_ptr<CALayer> layer, const CALayer* sibling);
    void insertSublayerAbove(std::shared_ptr<CALayer> layer, const CALayer* sibling);
    void removeFromSuperlayer();

    // Drawn content.
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }
    CALayerDelegate* delegate() const { return m_delegate; }
    void setNeedsDisplay();
    void setNeedsDisplayInRect(CGRect rect);
    bool needsDisplay() const { return m_needsDisplay; }
    void displayIfNeeded();
    // Subclasses that draw themselves override this (bounds coordinates).
    virtual void drawInContext(CGContext& context);

    // Animations.
    void addAnimation(std::shared_ptr<CAAnimation> animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }

    // Values as shown now (model values with the running animations applied).
    platform::LayerState presentationState() const;
    const platform::LayerState& modelState() const { return m_model; }
    std::shared_ptr<CALayer> presentationLayer() const;

    // Draws this layer's tree into context in the layer's own coordinates.
    void renderInContext(CGContext& context);
    // Draws the layer as a sublayer: its position, transform and opacity applied.
    void renderAsSublayer(CGContext& context);

    // Drops animations that have run out and reports them; true while any
    // animation or self-driven content still runs.
    virtual bool tick(double now);
    // False for a layer whose self-driven drawing may reach past its extent
    // (particles): while it runs, frames are drawn whole.
    virtual bool staysInExtent() const { return true; }
    // For such a layer: the box its own drawing covers as drawn now, in its
    // bounds coordinates, so that a frame need only redraw there and where
    // it was; none when it cannot tell.
    virtual std::optional<CGRect> ownDrawingBox() const { return std::nullopt; }
    // The layer, or one below it, needs new frames.
    bool isAnimating() const;

protected:
    // Called after a visible change, so the window gets a new frame.
    void changed();
    // Called before a change that moves, resizes or hides the layer, so that
    // where it stood is redrawn too.
    void willMove();
    // Extra content a subclass paints above its contents image, below sublayers.
    virtual void drawOwnContent(CGContext& context, const platform::LayerState& state);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<CAAnimation> animation;
        uint64_t endTimer = 0;
        bool reported = false; // a kept animation that already said it finished
    };

    void renderBody(CGContext& context, const platform::LayerState& state);
    void drawContents(CGContext& context, const platform::LayerState& state);
    void drawBacking(CGContext& context);
    void removeEntry(size_t index, bool finished);
    void scheduleEnd(Entry& entry);

    platform::LayerState m_model;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    bool m_shouldRasterize = false;
    double m_backdropFrost = 0;
    double m_zPosition = 0;
    std::function<void(CGContext&)> m_shadowPath;
    std::shared_ptr<UIImage> m_contents;
    std::string m_contentsGravity = kCAGravityResize;

    CALayer* m_superlayer = nullptr;
    std::vector<std::shared_ptr<CALayer>> m_sublayers;
    CALayerDelegate* m_delegate = nullptr;

    bool m_needsDisplay = false;
    bool m_drawsNothing = false;
    CGRect m_dirtyRect = CGRectZero;
    cairo_surface_t* m_backing = nullptr;
    CGSize m_backingSize;
    double m_backingScale = 0;

    std::vector<Entry> m_animations;
};
