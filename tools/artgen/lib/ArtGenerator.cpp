/*
 * Turns a JSON description of shapes into PNG and GIF files. The generator checks each entry, has
 * its shapes drawn in list order into a fresh image context, so later shapes cover earlier ones,
 * then encodes the image and writes it. Pictures are drawn once per scale, animations once per
 * frame with a growing angle. The first bad entry or failed write ends the run, and the files
 * written up to then stay in the returned list.
 */
#include "ArtGenerator.h"

#include "devservice/content/GifWriter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using nlohmann::json;

// Takes six or eight hex digits, with or without "#"; a missing value or another length gives the
// fallback. "#FF8000" becomes 0xFF8000FF, that is red 1, green 128 / 255, blue 0 and full alpha.
UIColor colorOf(const json& value, UIColor fallback = UIColor::blackColor()) {
    if (!value.is_string())
        return fallback;
    std::string hex = value.get<std::string>();
    if (!hex.empty() && hex[0] == '#')
        hex = hex.substr(1);
    if (hex.size() != 6 && hex.size() != 8)
        return fallback;
    unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    // Appends an opaque alpha byte, so both lengths can be split by the same shifts.
    if (hex.size() == 6)
        v = (v << 8) | 0xFF;
    return UIColor(((v >> 24) & 255) / 255.0, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0,
                   (v & 255) / 255.0);
}

// Without a list of four values the shape covers the whole picture. The values must be numbers, as
// get throws on other types.
CGRect rectOf(const json& value, CGSize whole) {
    if (!value.is_array() || value.size() != 4)
        return {{0, 0}, whole};
    return CGRectMake(value[0].get<double>(), value[1].get<double>(), value[2].get<double>(),
                      value[3].get<double>());
}

// Turns the frame's own angle (degrees) about the picture's centre.
void drawShape(CGContext& c, const json& shape, CGSize size) {
    std::string type = shape.value("type", "");
    CGRect rect = rectOf(shape.value("rect", json()), size);
    // Rotation, alpha, colours and the gradient's clip all belong to this shape alone; the restore
    // at the end keeps them from the next one.
    c.saveGState();
    if (shape.contains("rotate")) {
        // Moves the centre to the origin, turns, and moves back. With only the rotation the shape
        // would swing around the picture's corner.
        c.translateCTM(size.width / 2, size.height / 2);
        c.rotateCTM(shape["rotate"].get<double>() * M_PI / 180);
        c.translateCTM(-size.width / 2, -size.height / 2);
    }
    c.setAlpha(shape.value("alpha", 1.0));
    c.setLineWidth(shape.value("width", 1.0));
    c.setLineCap(kCGLineCapRound);
    c.setLineJoin(kCGLineJoinRound);
    c.setFillColor(colorOf(shape.value("fill", json())));
    c.setStrokeColor(colorOf(shape.value("stroke", json())));
    // What counts is whether a key is present, not its value. A shape with neither key is filled,
    // and then in the black fallback colour.
    bool stroke = shape.contains("stroke"), fill = shape.contains("fill");
    CGPathDrawingMode mode = fill && stroke ? kCGPathFillStroke : (stroke ? kCGPathStroke : kCGPathFill);
    c.beginPath();
    // A type that matches none of the branches draws nothing and raises no error.
    if (type == "rect") {
        c.addRoundedRect(rect, shape.value("radius", 0.0));
        c.drawPath(mode);
    } else if (type == "ellipse") {
        c.addEllipseInRect(rect);
        c.drawPath(mode);
    } else if (type == "path") {
        const json& points = shape.value("points", json::array());
        for (size_t i = 0; i < points.size(); ++i) {
            double x = points[i][0].get<double>(), y = points[i][1].get<double>();
            if (i == 0)
                c.moveToPoint(x, y);
            else
                c.addLineToPoint(x, y);
        }
        // Adds the edge back to the first point, which shows in a stroked outline; a fill closes
        // its area by itself.
        if (shape.value("closed", false))
            c.closePath();
        c.drawPath(mode);
    } else if (type == "gradient") {
        std::vector<UIColor> colors;
        for (const json& color : shape.value("colors", json::array()))
            colors.push_back(colorOf(color));
        // Fractions of the rect, by default from top middle to bottom middle. In a rect at (10,
        // 20) of 100 by 50 that runs from (60, 20) to (60, 70).
        const json from = shape.value("from", json::array({0.5, 0})),
                   to = shape.value("to", json::array({0.5, 1}));
        // The two options below extend the end colours without limit, so the clip is what holds
        // the gradient inside its rect.
        c.clipToRect(rect);
        c.drawLinearGradient(CGGradient::withColors(colors),
                             {rect.origin.x + from[0].get<double>() * rect.size.width,
                              rect.origin.y + from[1].get<double>() * rect.size.height},
                             {rect.origin.x + to[0].get<double>() * rect.size.width,
                              rect.origin.y + to[1].get<double>() * rect.size.height},
                             kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation);
    } else if (type == "text") {
        double fontSize = shape.value("size", 12.0);
        UIFont font = shape.value("bold", false) ? UIFont::boldSystemFontOfSize(fontSize)
                                                 : UIFont::systemFontOfSize(fontSize);
        NSParagraphStyle style;
        std::string align = shape.value("align", "center");
        style.alignment = align == "left"
                              ? NSTextAlignment::Left
                              : (align == "right" ? NSTextAlignment::Right : NSTextAlignment::Center);
        NSAttributedString text(shape.value("text", ""),
                                {{NSFontAttributeName, font},
                                 {NSForegroundColorAttributeName, colorOf(shape.value("color", json()))},
                                 {NSParagraphStyleAttributeName, style}});
        // The measured height centres the text vertically: 14 points of text in a rect of 40 start
        // 13 below its top.
        CGSize measured = text.boundingRectWithSize(rect.size, NSStringDrawingUsesLineFragmentOrigin).size;
        text.drawInRect(CGRectMake(rect.origin.x, rect.origin.y + (rect.size.height - measured.height) / 2,
                                   rect.size.width, measured.height));
    }
    c.restoreGState();
}

// The context is not opaque, so places no shape covers stay transparent.
std::shared_ptr<UIImage> drawPicture(const json& shapes, CGSize size, double scale, double frameAngle) {
    UIGraphicsBeginImageContextWithOptions(size, false, scale);
    CGContext* c = UIGraphicsGetCurrentContext();
    // Each shape is copied, since the frame's angle is written into it and the description has to
    // stay unchanged for the next frame.
    for (json shape : shapes) {
        // Only shapes marked "turns" follow the animation. The frame's angle is added to their
        // own: 30 in the description and 90 for the frame give 120.
        if (frameAngle != 0 && shape.value("turns", false))
            shape["rotate"] = shape.value("rotate", 0.0) + frameAngle;
        drawShape(*c, shape, size);
    }
    // The image must be taken before the context is ended.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

bool writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // A name may contain folders, which are created here on the way.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    return static_cast<bool>(
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}

} // namespace

// The error pointer must not be null. It is written only on failure, so the caller should pass in
// an empty text.
std::vector<std::string> ArtGenerator::generate(const std::string& descriptionPath,
                                                const std::string& outputFolder, std::string* error) {
    std::vector<std::string> written;
    std::ifstream in(descriptionPath);
    // With exceptions switched off, a file that is missing or isn't JSON gives a discarded value,
    // which the next check reports.
    json description = json::parse(in, nullptr, false);
    if (description.is_discarded() || !description.is_object()) {
        *error = descriptionPath + " is not a JSON object";
        return written;
    }
    std::filesystem::path root(outputFolder);
    for (const json& picture : description.value("pictures", json::array())) {
        std::string name = picture.value("name", "");
        // The zero default makes an entry without a size fail the check below.
        const json& sizeValue = picture.value("size", json::array({0, 0}));
        CGSize size{sizeValue[0].get<double>(), sizeValue[1].get<double>()};
        if (name.empty() || name.find("..") != std::string::npos || size.width <= 0 || size.height <= 0) {
            *error = "a picture without a usable name or size";
            return written;
        }
        // Drawn anew for each scale instead of enlarged, so edges stay sharp: 20 by 10 points give
        // 40 by 20 and 60 by 30 pixels.
        for (int scale : {2, 3}) {
            auto image = drawPicture(picture.value("shapes", json::array()), size, scale, 0);
            auto path = root / (name + "@" + std::to_string(scale) + "x.png");
            if (!writeBytes(path, *UIImagePNGRepresentation(image))) {
                *error = "cannot write " + path.string();
                return written;
            }
            written.push_back(path.string());
        }
    }
    for (const json& animation : description.value("animations", json::array())) {
        std::string name = animation.value("name", "");
        const json& sizeValue = animation.value("size", json::array({0, 0}));
        CGSize size{sizeValue[0].get<double>(), sizeValue[1].get<double>()};
        int count = animation.value("frames", 1);
        if (name.empty() || name.find("..") != std::string::npos || size.width <= 0 || count < 1 ||
            count > 100) {
            *error = "an animation without a usable name, size or frame count";
            return written;
        }
        // Four frames stand at 0, 90, 180 and 270 degrees. A full turn is left out because it
        // would repeat the first frame and make the loop falter.
        std::vector<std::shared_ptr<UIImage>> frames;
        for (int i = 0; i < count; ++i)
            frames.push_back(
                drawPicture(animation.value("shapes", json::array()), size, 2, 360.0 * i / count));
        auto path = root / (name + ".gif");
        if (!writeBytes(path, content::GifWriter::write(frames, animation.value("delay", 0.1)))) {
            *error = "cannot write " + path.string();
            return written;
        }
        written.push_back(path.string());
    }
    return written;
}
