/*
 * Turns each colour name into a fixed hex literal handed to HexColor, so a shade is changed in one
 * place for its callers. Nothing is cached or shared: each call builds its UIColor anew.
 */
#include "base/VLColorConfig.h"

#include "base/Tools/GlobalFunctions.h"

UIColor VLColorConfig::colorWithTableViewBackground() {
    return HexColor(0xFFFFFF);
}
UIColor VLColorConfig::colorWithFont() {
    return HexColor(0x484848);
}
UIColor VLColorConfig::colorWithNormalRed() {
    return HexColor(0xEA5A5C);
}
UIColor VLColorConfig::colorWithNormalWhite() {
    return HexColor(0xF6F6F7);
}
UIColor VLColorConfig::colorWithNormalOrange() {
    return HexColor(0xEB4900);
}
UIColor VLColorConfig::colorWithLightGray() {
    return HexColor(0x9C9C9C);
}
UIColor VLColorConfig::colorWithUserName() {
    return HexColor(0x83A2C1);
}
UIColor VLColorConfig::colorWithSystemBlue() {
    return HexColor(0x0069FF);
}
UIColor VLColorConfig::colorWithFamilyName() {
    return HexColor(0xF97157);
}
UIColor VLColorConfig::colorWithSystemHotRed() {
    return HexColor(0xE13138);
}
UIColor VLColorConfig::colorWithLine() {
    return HexColor(0xC1C1C1);
}
UIColor VLColorConfig::colorWithCellBackground() {
    return HexColor(0xF0F1F2);
}
// Differs from colorWithNormalRed only in the top byte, 0xF3 against 0xEA, so using one for the
// other shifts the shade slightly.
UIColor VLColorConfig::colorWithDownloadSongProgressTracking() {
    return HexColor(0xF35A5C);
}
UIColor VLColorConfig::colorWithSearchBarTintColor() {
    return HexColor(0xE5E5E5);
}
