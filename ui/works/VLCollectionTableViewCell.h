#pragma once

#include "base/model/VLCollectionInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UITableViewCell.h"

#include <memory>
#include <string>

class StripedProgressBar;
class UIButton;
class UIImageView;
class UILabel;
class VLWebImageView;

// One collected work: the singer's picture, the title (with the video mark),
// the singer, and on the right the play button, covered by the download bar
// until the file is whole. The cell follows its own work's download
// notifications for its whole life, and its bar starts or stops the download.
class VLCollectionTableViewCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "musicLabViewCellId";
    static constexpr const char* kDownloading = "下载中";
    static constexpr const char* kPaused = "暂停";
    static constexpr const char* kCancelQuestion = "是否确认取消下载";

    VLCollectionTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~VLCollectionTableViewCell() override;

    static double heightWithCell() { return 60; }

    void updateCellWithData(const std::shared_ptr<VLCollectionInfo>& info);
    const std::shared_ptr<VLCollectionInfo>& collectionInfo() const { return m_collectionInfo; }

    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIImageView>& videoMarkView() const { return m_videoMarkView; }
    const std::shared_ptr<UILabel>& artistLabel() const { return m_artistLabel; }
    const std::shared_ptr<UIButton>& playButton() const { return m_playButton; }
    const std::shared_ptr<StripedProgressBar>& progressView() const { return m_progressView; }

private:
    void buildViews();
    void observeDownloads();
    bool isAboutMyWork(const NSNotification& notification) const;
    void setBar(const char* title, double fraction);
    void progressButtonClick();
    void didUpdateProgress(const NSNotification& notification);
    void didDownLoadSuccess();
    void didDownLoadFailed();

    std::shared_ptr<VLCollectionInfo> m_collectionInfo;
    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_videoMarkView;
    std::shared_ptr<UILabel> m_artistLabel;
    std::shared_ptr<UIButton> m_playButton;
    std::shared_ptr<StripedProgressBar> m_progressView;
    const char* m_barTitle = kPaused;
};
