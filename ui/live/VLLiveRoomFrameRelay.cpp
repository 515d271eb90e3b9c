/*
 * Loads the publisher once per frame, so it stays alive through the push.
 */
#include "ui/live/VLLiveRoomFrameRelay.h"

#include "ui/live/VLRtmpPublish.h"

void VLLiveRoomFrameRelay::aacEncode(VLAACEncode*, const uint8_t* encodedData, int32_t dataLen) {
    if (auto publish = m_publish.load())
        publish->pushAACPacket(encodedData, dataLen);
}
