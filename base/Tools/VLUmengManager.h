#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The one place that knows the analytics events' names and attributes:
// callers pass only outcomes. The play source is process-wide: a screen sets
// it before it opens the play centre, and the next play event reads it.
class VLUmengManager {
public:
    static constexpr int64_t kPlaySourceOther = 15;

    // Always YES: every event is counted.
    static bool isUploadUmengMob() { return true; }

    static void donwloadLyricEventClick(bool success);
    static void donwloadMusicEventClick(bool success, bool isAccompany);
    static void donwloadSongUrlEventClick(bool success, bool isAccompany);
    static void startAPPWithLogin(bool isLogin);
    static void exitAPPWithLogin(bool isLogin);
    static void recordMusicWithValue(int64_t code);
    static void saveRecordWithValue(int64_t code);
    static void uploadRecordWithPic(bool withPicturePack, bool isSuccess);
    static void shakeFetchMusic(bool success);
    static void setPlayUmengType(int64_t code);
    static void playMusicWithProgress(double progress, bool isSuccess);
    static void robotChatClick();

    static int64_t playUmengType() { return s_playType.load(); }
    // The name of a play source; "other" for any code without one.
    static std::string playSourceName(int64_t code);

private:
    static inline std::atomic<int64_t> s_playType{kPlaySourceOther};
};
