// The LRCX parser on any bytes.
#include "LyricParsers.h"
#include "base/Core/LyricParser/CLrcxLyricParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CLrcxLyricParser::Instance().SetKey("k7Zq!2x");
    FuzzLyricParser(CLrcxLyricParser::Instance(), data, size);
    return 0;
}
