#pragma once

#include <memory>

class UIImage;

// A colour as straight (not premultiplied) red, green, blue and alpha from 0 to 1,
// or a pattern of an image tiled from the origin of the drawing space.
class UIColor {
public:
    UIColor() = default;
    UIColor(double red, double green, double blue, double alpha);

    static UIColor colorWithRed(double red, double green, double blue, double alpha);
    static UIColor colorWithWhite(double white, double alpha);
    static UIColor colorWithHue(double hue, double saturation, double brightness, double alpha);
    static UIColor colorWithPatternImage(std::shared_ptr<UIImage> image);

    static UIColor clearColor() { return {0, 0, 0, 0}; }
    static UIColor blackColor() { return {0, 0, 0, 1}; }
    static UIColor whiteColor() { return {1, 1, 1, 1}; }
    static UIColor grayColor() { return {0.5, 0.5, 0.5, 1}; }
    static UIColor darkGrayColor() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static UIColor lightGrayColor() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static UIColor redColor() { return {1, 0, 0, 1}; }
    static UIColor greenColor() { return {0, 1, 0, 1}; }
    static UIColor blueColor() { return {0, 0, 1, 1}; }
    static UIColor yellowColor() { return {1, 1, 0, 1}; }
    static UIColor orangeColor() { return {1, 0.5, 0, 1}; }

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }
    const std::shared_ptr<UIImage>& patternImage() const { return m_pattern; }

    UIColor colorWithAlphaComponent(double alpha) const;
    // Hue, saturation and brightness from 0 to 1; false for a pattern colour,
    // which has no such form.
    bool getHue(double* hue, double* saturation, double* brightness, double* alpha) const;
    bool getRed(double* red, double* green, double* blue, double* alpha) const;
    bool getWhite(double* white, double* alpha) const;

    bool operator==(const UIColor& other) const;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
    std::shared_ptr<UIImage> m_pattern;
};
