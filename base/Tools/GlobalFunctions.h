#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"

#include <cstdint>
#include <memory>
#include <string>

class NSDate;
class UIImage;

// Colours from hexadecimal values, the relative-time texts of lists and the
// screen's size the screens lay themselves out by.

// 0xRRGGBB as an opaque colour.
UIColor HexColor(unsigned rgb);
// 0xRRGGBB with an alpha of 0 to 255.
UIColor HexColorWithAlpha(unsigned rgb, unsigned alpha);
// Components of 0 to 255, opaque.
UIColor RGBColor(double red, double green, double blue);
// A fully transparent picture of width x height pixels (scale 1).
std::shared_ptr<UIImage> ClearImageWithSize(double width, double height);

// How long ago a time (seconds since 1970) was: "" for 0, "刚刚" under five
// minutes (a future time too), minutes, hours, "昨天", then the local date
// "yyyy-MM-dd" ("MM-dd" within the current year).
std::string TimeAgoString(int64_t secondsSince1970);
std::string TimeAgoStringFromDate(const NSDate& date);
// Now as local "yyyy-MM-dd-HH-mm-ss", for picture and recording file names.
std::string CurrentTimeString();

// The main screen's size in points, and its width.
CGSize screenSize();
double screenWidth();
