#pragma once

#include <string>
#include <vector>

// Draws the bundle's pictures from their description (resources/art.json) with
// this toolkit: each picture as PNG at @2x and @3x, each animation as a GIF.
// The description lists shapes in points: "rect" (fill, optional radius),
// "ellipse" (fill or stroke), "path" (points, stroke, width, closed),
// "gradient" (rect, colours, from and to in unit coordinates) and "text"
// (text, size, bold, colour, rect, align). Colours are "#RRGGBB" or "#RRGGBBAA".
class ArtGenerator {
public:
    // Writes every picture under outputFolder; returns the files written, or
    // an error text in *error.
    static std::vector<std::string> generate(const std::string& descriptionPath,
                                             const std::string& outputFolder, std::string* error);
};
