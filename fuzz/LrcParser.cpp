// The LRC parser on any bytes.
#include "LyricParsers.h"
#include "base/Core/LyricParser/CClassLyricParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLyricParser(CClassLyricParser::Instance(), data, size);
    return 0;
}
