#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGGradient.h"
#include "platform/graphics/UIColor.h"

#include <functional>
#include <memory>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class UIImage;

enum CGPathDrawingMode { kCGPathFill, kCGPathEOFill, kCGPathStroke, kCGPathFillStroke, kCGPathEOFillStroke };
enum CGLineCap { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare };
enum CGLineJoin { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel };

// A drawing context over a Cairo image surface. User space is in points with
// y pointing down; the surface is in pixels, `scale` pixels to the point.
// Colours, alpha, shadow and antialiasing are part of the saved state.
class CGContext {
public:
    // Keeps its own reference to the surface.
    CGContext(cairo_surface_t* surface, double scale);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    cairo_t* cairo() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    double scale() const { return m_scale; }

    void saveGState();
    void restoreGState();

    void translateCTM(double tx, double ty);
    void scaleCTM(double sx, double sy);
    void rotateCTM(double angle);
    void concatCTM(const CGAffineTransform& t);
    // User space to points of the surface (the scale left out).
    CGAffineTransform getCTM() const;

    void clipToRect(CGRect rect);
    void clip(); // to the current path, which is then cleared
    CGRect clipBoundingBox() const;

    void beginPath();
    void moveToPoint(double x, double y);
    void addLineToPoint(double x, double y);
    void addCurveToPoint(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y);
    void addQuadCurveToPoint(double cpx, double cpy, double x, double y);
    // Angles in radians; clockwise as seen on the y-down screen.
    void addArc(double x, double y, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(CGRect rect);
    void addEllipseInRect(CGRect rect);
    void addRoundedRect(CGRect rect, double radius);
    void closePath();
    bool isPathEmpty() const;

    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(CGPathDrawingMode mode);
    void fillRect(CGRect rect);
    void strokeRect(CGRect rect);
    void clearRect(CGRect rect);
    void fillEllipseInRect(CGRect rect);
    void strokeEllipseInRect(CGRect rect);

    void setFillColor(const UIColor& color);
    void setStrokeColor(const UIColor& color);
    void setLineWidth(double width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setAlpha(double alpha);
    double alpha() const { return m_state.alpha; }
    void setShouldAntialias(bool on);
    void setAllowsAntialiasing(bool on) { setShouldAntialias(on); }

    // Offset in points of the screen (y down, whatever the user space); blur in
    // points; a colour with no alpha switches the shadow off.
    void setShadowWithColor(CGSize offset, double blur, const UIColor& color);
    void setShadow(CGSize offset, double blur);
    bool hasShadow() const;

    // Upright images: rect is where the whole image lands in user space.
    void drawImage(CGRect rect, const UIImage& image);
    // Part of an image's pixels into rect.
    void drawImagePart(CGRect sourcePixels, CGRect rect, const UIImage& image, bool tile);
    void drawLinearGradient(const CGGradient& gradient, CGPoint start, CGPoint end, unsigned options);
    void drawRadialGradient(const CGGradient& gradient, CGPoint startCenter, double startRadius,
                            CGPoint endCenter, double endRadius, unsigned options);

    // The text position used by text lines; in user space.
    void setTextPosition(double x, double y) { m_state.textPosition = {x, y}; }
    CGPoint textPosition() const { return m_state.textPosition; }
    void setTextMatrix(const CGAffineTransform& t) { m_state.textMatrix = t; }
    CGAffineTransform textMatrix() const { return m_state.textMatrix; }

    // Runs draw so that what it paints gets this context's shadow and alpha.
    // bounds, in user space, holds everything draw paints (it limits the work).
    // With shadowOnly, only the shadow of the drawing is painted.
    void paint(CGRect bounds, const std::function<void()>& draw, bool shadowOnly = false);

private:
    struct State {
        UIColor fill = UIColor::blackColor();
        UIColor stroke = UIColor::blackColor();
        double alpha = 1;
        CGSize shadowOffset;
        double shadowBlur = 0;
        UIColor shadowColor = UIColor::clearColor();
        CGPoint textPosition;
        CGAffineTransform textMatrix;
    };

    void setSource(const UIColor& color);
    CGRect pathBounds(bool stroked) const;
    void paintShadow(cairo_surface_t* group);

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    double m_scale = 1;
    State m_state;
    std::vector<State> m_saved;
};
