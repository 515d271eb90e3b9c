// The KDTX parser on any bytes.
#include "LyricParsers.h"
#include "base/Core/LyricParser/CKdtxLyricParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLyricParser(CKdtxLyricParser::Instance(), data, size);
    return 0;
}
