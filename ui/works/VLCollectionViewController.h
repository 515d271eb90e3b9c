#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "ui/works/VLCollectionManager.h"

#include <cstdint>
#include <memory>

class VLInlineWorkPlayer;

// The collected works, newest first, each with its download state. A whole
// work plays under its row and the list plays on, wrapping after the last;
// the player's button hands the collection to the play centre. Under three
// works a tip row says what collecting is for. Main thread only.
class VLCollectionViewController : public VLBaseTableViewController, public IAudioStateObserverTarget {
public:
    static constexpr const char* kTitle = "收藏";
    static constexpr const char* kTipReuseIdentifier = "tipViewCellId";
    static constexpr const char* kTipLine1 = "收藏喜欢的作品，以后就可以免流量听啦";
    static constexpr const char* kTipLine2 = "（最多收藏100首）";
    static constexpr double kTipRowHeight = 44;

    VLCollectionViewController();
    ~VLCollectionViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView&, long) override { return 0; }
    double heightForFooterInSection(UITableView&, long) override { return 0; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, NSIndexPath path) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, NSIndexPath) override {
        return "删除";
    }

    void IAudioStateObserver_PlayStatusPlaying() override;
    void IAudioStateObserver_PlayStatusPaused() override;
    void IAudioStateObserver_PlayStatusStop() override;

    void playOpusAtIndex(long row);
    void playNextOpus();
    void turnToPlayView();
    void stopMedia();

    int64_t selectIndex() const { return m_selectIndex; }
    const VLInlineWorkPlayer& inlinePlayer() const { return *m_inlinePlayer; }

private:
    bool isWorkRow(long row) const;
    const std::shared_ptr<VLCollectionInfo>& workAt(long row) const;
    void initMediaReplay();
    void appCallInNotification();
    std::shared_ptr<UITableViewCell> makeTipCell(const std::string& identifier);

    std::shared_ptr<VLCollectionManager::CollectionList> m_collentionArray;
    int64_t m_selectIndex = -1;
    std::unique_ptr<VLInlineWorkPlayer> m_inlinePlayer;
};
