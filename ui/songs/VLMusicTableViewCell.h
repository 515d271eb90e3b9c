#pragma once

#include "base/model/SongInfo.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/songs/VLMusicTableViewCellDelegate.h"

#include <cstdint>
#include <memory>

class DownloadRequestManager;
class StripedProgressBar;
class UIButton;
class UILabel;
struct NSNotification;

// The row of one song in every song list: name, artist and one button that
// shows the song's download status. The button queues a download, gives a
// running one up, or sings a downloaded song (in a live room: requests it
// for the microphone). The row follows its own song's download notices, so
// a list needs no reload while a download runs. Main thread.
class VLMusicTableViewCell : public UITableViewCell {
public:
    static constexpr int64_t kSingCount = 1010;

    VLMusicTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLMusicTableViewCell() override;

    UILabel* titleLabel() const { return m_titleLabel.get(); }
    UILabel* detailLabel() const { return m_detailLabel.get(); }
    UIButton* doneButton() const { return m_doneButton.get(); }
    StripedProgressBar* progressView() const { return m_progressView.get(); }
    const std::shared_ptr<SongInfo>& songInfo() const { return m_songInfo; }
    int musicStatus() const { return m_musicStatus; }
    bool isForLiveRoomMic() const { return m_forLiveRoomMic; }

    void setDelegate(std::weak_ptr<VLMusicTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // Live-room mode: the button requests the song for the microphone.
    void setForLiveRoomMic(bool forLiveRoomMic);
    // Shows the song as not downloaded; the list then applies its record.
    void setSongInfo(const std::shared_ptr<SongInfo>& songInfo);
    // Shows a status of my songs and stores it there.
    void setMusicStatus(int status);
    // A running download's progress: 1 or more shows 0.99 until the song is in.
    void setDownProgress(float progress);
    void setFixProgress(float progress);
    void updateDoneButtonTop(double top);
    void buttonClick();

private:
    void buildViews();
    void observeDownloads();
    bool isAboutMySong(const NSNotification& notification) const;
    void askToGiveUp();

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_detailLabel;
    std::shared_ptr<UIButton> m_doneButton;
    std::shared_ptr<StripedProgressBar> m_progressView;
    std::shared_ptr<SongInfo> m_songInfo;
    std::weak_ptr<VLMusicTableViewCellDelegate> m_delegate;
    std::shared_ptr<DownloadRequestManager> m_songDownloadManager;
    int m_musicStatus = 0;
    bool m_forLiveRoomMic = false;
};
