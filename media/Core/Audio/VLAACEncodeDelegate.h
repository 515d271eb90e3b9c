#pragma once

#include <cstdint>

class VLAACEncode;

// Receives each ADTS frame of the publishing encoder, on the audio thread. The
// bytes belong to the encoder and are valid only during the call.
class VLAACEncodeDelegate {
public:
    virtual ~VLAACEncodeDelegate() = default;
    virtual void aacEncode(VLAACEncode* encoder, const uint8_t* encodedData, int32_t dataLen) = 0;
};
