#pragma once

#include "base/model/MySongInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One take the user sang and saved: the downloaded song's record plus the
// take's media file, score, picture pack and upload state.
class MyOpusInfo : public MySongInfo {
public:
    // VLOpusLocalState, the values of eumLocalState.
    static constexpr int32_t kLocalStateSaved = 1;
    static constexpr int32_t kLocalStateUploading = 2;
    static constexpr int32_t kLocalStateUploaded = 3;
    // VLOpusFormat, the values of eumFormat.
    static constexpr int64_t kFormatAudioM4A = 3;
    static constexpr int64_t kFormatVideoMP4 = 5;

    MyOpusInfo();
    MyOpusInfo(const MyOpusInfo& other);
    MyOpusInfo& operator=(const MyOpusInfo& other) = default;
    ~MyOpusInfo();

    // The work behind a notification's object, or null when the object is
    // something else: objects travel untyped.
    static std::shared_ptr<MyOpusInfo> fromObject(const std::shared_ptr<void>& object);

    // A new take of song: its song fields copied, bid 0. The lyric kind and
    // the file sizes are not copied. No song gives a record whose every field
    // is empty or 0, status included.
    static std::shared_ptr<MyOpusInfo> initWithMySonginfo(const std::shared_ptr<MySongInfo>& song);

    bool is_video = false;
    // Length of the take in milliseconds.
    float uiDuration = 0;
    int32_t eumLocalState = 0;
    std::optional<std::string> recodeID;
    int64_t eumFormat = 0;
    std::optional<std::string> strLocalPath;
    int64_t uiPoints = 0;
    int64_t uiDefeat = 0;
    std::optional<double> recordDate;
    int64_t kid = 0;
    std::optional<std::string> strLocalPicPack;
    int64_t bid = 0;
    std::optional<std::string> uid;
    std::optional<std::string> intro;
    std::vector<std::string> backgorundImageArray;
};
