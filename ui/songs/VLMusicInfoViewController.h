/*
 * Declares a screen that serves as its own table's data source and delegate and as the delegate of
 * its song row. The views are null until viewDidLoad makes them, and the accessors return them as
 * they are; the song is set from construction on. A reply from the service replaces the list of
 * works as a whole.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "base/model/MySongInfo.h"
#include "platform/ui/UITableView.h"
#include "ui/songs/VLMusicTableViewCellDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>

class UIImageView;
class UILabel;
class VLErrorView;
class VLMusicTableViewCell;

// One song: a header with its name, its song row (download or sing), how
// many people sang it, and its top works as the service lists them, which
// play in the play centre when tapped. Main thread.
class VLMusicInfoViewController : public BaseViewController,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate,
                                  public VLMusicTableViewCellDelegate {
public:
    static constexpr const char* kNoOpusTitle = "暂时没有翻唱推荐";
    static constexpr const char* kTopTitle = "热门翻唱TOP10";
    // Sets both the header picture's height and the table's top, which lies 5 points below it.
    static constexpr double kHeaderHeight = 137;
    // Passed to VLUmengManager just before a work from this screen is played.
    static constexpr int64_t kPlaySourceSongInfo = 12;

    explicit VLMusicInfoViewController(std::shared_ptr<MySongInfo> songInfo);

    void viewDidLoad() override;

    // Called by the song row; rid is not used, since the row shows m_songInfo.
    void didSelectPlayButtonWithRid(int64_t rid) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override;
    double heightForHeaderInSection(UITableView&, long) override { return 30; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<MySongInfo>& songInfo() const { return m_songInfo; }
    const std::shared_ptr<UILabel>& singNumLabel() const { return m_singNumLabel; }
    const std::shared_ptr<VLMusicTableViewCell>& songRow() const { return m_songRow; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    const nlohmann::json& songOpusArray() const { return m_songOpusArray; }

private:
    void initSongView();
    void initTableView();
    void fetchOpusArray();

    // Not null once constructed: the constructor puts a default song in place of a null one.
    std::shared_ptr<MySongInfo> m_songInfo;
    std::shared_ptr<UIImageView> m_songInfoView;
    std::shared_ptr<VLMusicTableViewCell> m_songRow;
    std::shared_ptr<UILabel> m_singNumLabel;
    std::shared_ptr<UITableView> m_tableView;
    // Holds JSON objects only, one per row. It starts as an empty array, so the table has zero
    // rows before the reply.
    nlohmann::json m_songOpusArray = nlohmann::json::array();
    std::shared_ptr<VLErrorView> m_errorView;
};
