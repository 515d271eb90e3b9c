/*
 * Builds the screen of a single song: a picture header holding the song's row, and a table of
 * works fetched for the song's rid. viewDidLoad lays out the header and the table and asks the
 * service; the reply fills m_songOpusArray, from which the table methods take their rows. An empty
 * list or a failed request shows the error view. A tapped work goes to the main controller's play
 * centre together with the whole list, while the play button in the header opens the sing screen.
 */
#include "ui/songs/VLMusicInfoViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLUmengManager.h"
#include "base/VLColorConfig.h"
#include "base/model/ModelReader.h"
#include "base/model/OpusBaseInfo.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLMusicInfoTableViewCell.h"
#include "ui/songs/VLMusicTableViewCell.h"

namespace {

constexpr const char* kInfoCellId = "cellIdentify";
constexpr const char* kHeaderId = "VLTableViewCellHeaderIdentify";

std::string sungText(int64_t count) {
    return platform::FormatString("%ld人唱过", count);
}

} // namespace

VLMusicInfoViewController::VLMusicInfoViewController(std::shared_ptr<MySongInfo> songInfo)
    : m_songInfo(std::move(songInfo)) {
    // A null song is replaced by a default one, so the other methods can read m_songInfo without a
    // check.
    if (!m_songInfo)
        m_songInfo = std::make_shared<MySongInfo>();
}

void VLMusicInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle(m_songInfo->name.value_or(""));
    hideNavigationBar();
    initSongView();
    initTableView();
    fetchOpusArray();
    // Takes its frame from the table, so the table must be built first; added to the view after
    // it, this covers the table when shown.
    m_errorView = std::make_shared<VLErrorView>(m_tableView->frame(), kNoOpusTitle);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

void VLMusicInfoViewController::initSongView() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_songInfoView = std::make_shared<UIImageView>(UIImage::imageNamed("ml_songinfo_background"));
    m_songInfoView->setFrame(CGRectMake(0, 0, width, kHeaderHeight));
    // An image view ignores touches by default, which would also stop them from reaching the song
    // row inside it.
    m_songInfoView->setUserInteractionEnabled(true);
    m_songInfoView->layer()->setShadowColor(UIColor::grayColor());
    m_songInfoView->layer()->setShadowOffset({1, 1});
    m_songInfoView->layer()->setShadowOpacity(1);
    view()->addSubview(m_songInfoView);

    auto name = std::make_shared<UILabel>(CGRectMake(10, 20, width - 20, 44));
    name->setText(m_songInfo->name.value_or(""));
    name->setTextColor(UIColor::whiteColor());
    name->setTextAlignment(NSTextAlignment::Center);
    name->setShadowColor(VLColorConfig::colorWithFont());
    name->setShadowOffset({1, 1});
    m_songInfoView->addSubview(name);

    m_songRow = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, "songInfoRow");
    m_songRow->setFrame(CGRectMake(0, 61, width, 44));
    m_songRow->updateDoneButtonTop(25);
    // shared_from_this gives a pointer to a base class with no tie to the delegate interface, so
    // the cast goes through this class first. It also means that a shared_ptr must already own the
    // screen here.
    m_songRow->setDelegate(std::static_pointer_cast<VLMusicTableViewCellDelegate>(
        std::static_pointer_cast<VLMusicInfoViewController>(shared_from_this())));
    m_songRow->setSongInfo(m_songInfo);
    m_songRow->titleLabel()->setTextColor(UIColor::whiteColor());
    m_songRow->setClipsToBounds(false);
    m_songRow->setBackgroundColor(UIColor::clearColor());
    // Over the header picture the row stands alone: no line under it.
    m_songRow->setSeparator(UIColor::clearColor(), 0, false);
    const auto& mine = MySongManager::defaultManager()->songDictionary();
    // When the user's own songs hold this rid, the row takes over their download progress and
    // status; otherwise it stays as setSongInfo left it.
    if (auto found = mine.find(m_songInfo->rid); found != mine.end()) {
        m_songRow->setFixProgress(found->second->downProgress);
        m_songRow->setMusicStatus(found->second->status);
    }
    m_songInfoView->addSubview(m_songRow);

    // The row ends at 61 + 44 = 105, so the count sits at 113 to 133, just inside the header's 137
    // points.
    m_singNumLabel =
        std::make_shared<UILabel>(CGRectMake(20, CGRectGetMaxY(m_songRow->frame()) + 8, width - 40, 20));
    m_singNumLabel->setFont(UIFont::systemFontOfSize(12));
    m_singNumLabel->setTextColor(UIColor::whiteColor());
    m_singNumLabel->setText(sungText(0));
    m_songInfoView->addSubview(m_singNumLabel);
}

// The table stops over the bottom bar with its 5-point gap.
void VLMusicInfoViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    const double top = kHeaderHeight + 5;
    // With a screen 568 high the table starts at 142 and is 568 - 137 - 53 = 378 high, so it ends
    // at 520 and leaves 48 points below.
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, top, screen.width, screen.height - kHeaderHeight - 53), UITableViewStyle::Plain);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    m_tableView->registerClass(kInfoCellId, [](const std::string& identifier) {
        return std::make_shared<VLMusicInfoTableViewCell>(UITableViewCellStyle::Default, identifier);
    });
    m_tableView->registerHeaderFooterClass(kHeaderId, [](const std::string&) {
        return std::make_shared<VLTableViewCellHeader>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 30), 0, 3);
    });
    auto self = std::static_pointer_cast<VLMusicInfoViewController>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
}

void VLMusicInfoViewController::fetchOpusArray() {
    // Without a positive rid there is nothing to ask for: the count stays at zero and the error
    // view stays hidden.
    if (m_songInfo->rid <= 0)
        return;
    // The callbacks hold the screen weakly, so the request does not keep it alive and a reply that
    // comes after it is gone is dropped.
    std::weak_ptr<VLMusicInfoViewController> weak =
        std::static_pointer_cast<VLMusicInfoViewController>(shared_from_this());
    VLHTTPMusicModel::defaultModel().fetchOpusWithSongID(
        m_songInfo->rid,
        [weak](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // A missing or non-object reply is read as this empty object. It is a named local
            // because body may refer to it and is used until the end of the callback.
            const nlohmann::json empty = nlohmann::json::object();
            const nlohmann::json& body = reply && reply->is_object() ? *reply : empty;
            screen->m_singNumLabel->setText(sungText(VLHTTPBaseModel::integerOf(body, "sum")));
            // Only work objects are rows; anything else in the list is dropped.
            screen->m_songOpusArray = nlohmann::json::array();
            for (const auto& work : VLHTTPBaseModel::arrayOf(body, "list"))
                if (work.is_object())
                    screen->m_songOpusArray.push_back(work);
            // Hidden only if at least one row is left, so a list with nothing but unusable entries
            // counts as empty.
            screen->m_errorView->setHidden(!screen->m_songOpusArray.empty());
            screen->m_tableView->reloadData();
        },
        [weak](const std::optional<NSError>&) {
            // A failure leaves the rows and the count as they were.
            if (auto screen = weak.lock())
                screen->m_errorView->setHidden(false);
        });
}

long VLMusicInfoViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_songOpusArray.size());
}

double VLMusicInfoViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return VLMusicInfoTableViewCell::getHeight();
}

std::shared_ptr<UITableViewCell> VLMusicInfoViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                  NSIndexPath path) {
    // The unchecked cast holds because initTableView registers only this class under kInfoCellId.
    auto cell =
        std::static_pointer_cast<VLMusicInfoTableViewCell>(table.dequeueReusableCellWithIdentifier(kInfoCellId));
    if (!cell || path.row < 0 || path.row >= static_cast<long>(m_songOpusArray.size()))
        return cell;
    cell->updateCellWithData(m_songOpusArray[static_cast<size_t>(path.row)]);
    cell->setPathIndex(path.row);
    return cell;
}

std::shared_ptr<UIView> VLMusicInfoViewController::viewForHeaderInSection(UITableView& table, long section) {
    auto header = std::static_pointer_cast<VLTableViewCellHeader>(
        table.dequeueReusableHeaderFooterViewWithIdentifier(kHeaderId));
    if (!header)
        return nullptr;
    header->setFrame(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 30), section, 3);
    header->titleLabel()->setText(kTopTitle);
    return header;
}

void VLMusicInfoViewController::didSelectRowAtIndexPath(UITableView&, NSIndexPath path) {
    // The player gets the whole list and not just the tapped work, each entry made from its wid
    // alone. A work without a wid still adds an entry, so positions match the rows: a tap on row 3
    // plays index 3.
    std::vector<std::shared_ptr<OpusBaseInfo>> works;
    for (const auto& work : m_songOpusArray) {
        nlohmann::json wid = nlohmann::json::object();
        if (const nlohmann::json* found = ModelReader::find(work, "wid"))
            wid["wid"] = *found;
        works.push_back(OpusBaseInfo::initWithDic(wid));
    }
    if (path.row < 0 || path.row >= static_cast<long>(works.size()))
        return;
    VLUmengManager::setPlayUmengType(kPlaySourceSongInfo);
    if (auto main = VLAppDelegate::mainViewController())
        main->showPlayCenterViewControllerWithOpusArray(works, path.row);
}

// The rid is ignored, as the header row can only be this screen's song. The date is stamped before
// the sing controller receives the song.
void VLMusicInfoViewController::didSelectPlayButtonWithRid(int64_t) {
    m_songInfo->createDate = NSDate::now();
    auto sing = VLNeighbours::shared().makeSingViewController(m_songInfo);
    if (sing)
        presentViewController(std::make_shared<UINavigationController>(sing), true);
}
