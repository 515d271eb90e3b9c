/*
 * Shows a user's pictures as a grid, opens them in a full-screen browser and lets the owner delete
 * some. The fetched list in m_userPhotoArray feeds the grid, the browser and the delete request. A
 * tap on a picture either opens the browser or toggles a tick, depending on m_bInEditMode. Ticks
 * are kept as picture ids in m_deletePhotoIds, apart from the cells, and are sent when ticking
 * mode ends. Only a successful reply removes pictures from the list.
 */
#include "ui/square/AlbumViewController.h"

#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/UserInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/AlbumPhotoList.h"
#include "ui/square/VLAlbumCollectionViewCell.h"

namespace {

constexpr double kButtonWidth = 69;
constexpr double kButtonHeight = 30;
constexpr double kButtonGap = 30;

// Hands the browser just the picture; the error, cache type and address are dropped. With the
// retry option, an address that failed before is tried again.
void loadFullPicture(const std::string& url, std::function<void(std::shared_ptr<UIImage>)> done) {
    platform::WebImageManager::sharedManager().downloadImageWithURL(
        url, platform::kWebImageRetryFailed, nullptr,
        [done](const std::shared_ptr<UIImage>& image, const NSErrorPtr&, platform::WebImageCacheType,
               const std::string&) { done(image); });
}

} // namespace

AlbumViewController::AlbumViewController(std::shared_ptr<UserInfo> userInfo, bool isFromLiveRoom)
    : m_curUserInfo(std::move(userInfo)), m_isFromLiveRoom(isFromLiveRoom) {
    // Reads the member, because the parameter has already been moved from. Without a user or a
    // nickname the title falls back to a general one.
    const std::string nickName = m_curUserInfo ? m_curUserInfo->nickName.value_or("") : "";
    m_title = nickName.empty() ? "相册" : nickName;
}

void AlbumViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(m_title);
    addBackBottomBtn();
    makeCollectionView();
    fetchUserPhotoList();
    makeEditButtons();
    // Created after the grid, whose frame it takes over, and added last so that it lies on top. It
    // stays hidden until a reply turns out empty or fails.
    m_errorView = std::make_shared<VLErrorView>(m_collectionView->frame(), "用户相册为空");
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
}

void AlbumViewController::makeCollectionView() {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->itemSize = CGSizeMake(kThumbnailSide, kThumbnailSide);
    layout->sectionInset = UIEdgeInsetsMake(10, 10, 10, 10);
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    m_collectionView = std::make_shared<UICollectionView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight), layout);
    m_collectionView->setBackgroundColor(UIColor::whiteColor());
    m_collectionView->registerClass(kCellIdentifier, [](const std::string& id) {
        return std::make_shared<VLAlbumCollectionViewCell>(id);
    });
    // Needs the controller to be owned by a shared_ptr already, which rules out calling this from
    // the constructor.
    auto self = std::static_pointer_cast<AlbumViewController>(shared_from_this());
    m_collectionView->setDataSource(std::static_pointer_cast<UICollectionViewDataSource>(self));
    m_collectionView->setCollectionDelegate(std::static_pointer_cast<UICollectionViewDelegate>(self));
    view()->addSubview(m_collectionView);
}

bool AlbumViewController::isOwnAlbum() const {
    // The login id is a string and the user's a number, so they are compared as decimal text.
    // Without a user the id counts as 0.
    const int64_t uid = m_curUserInfo ? m_curUserInfo->uid : 0;
    return LoginManager::defaultManager().getUID() == std::to_string(uid);
}

void AlbumViewController::makeEditButtons() {
    // For a visitor or in a live room both button pointers stay null, and deletePhotoBtnClick()
    // relies on that to refuse ticking mode.
    if (m_isFromLiveRoom || !isOwnAlbum())
        return;
    // The edit button sits in the middle and Cancel to its right: on a screen 375 wide they start
    // at 153 and 252.
    const double left = (UIScreen::mainScreen().bounds().size.width - kButtonWidth) / 2;
    m_deletePhotoBtn = makeBarButton("编辑照片", left);
    m_deletePhotoBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { deletePhotoBtnClick(); }, UIControlEventTouchUpInside);
    m_cancelEditBtn = makeBarButton("取消", left + kButtonWidth + kButtonGap);
    m_cancelEditBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { cancelEditBtnClick(); }, UIControlEventTouchUpInside);
    m_cancelEditBtn->setHidden(true);
}

std::shared_ptr<UIButton> AlbumViewController::makeBarButton(const std::string& title, double x) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(x, 10, kButtonWidth, kButtonHeight));
    button->setTitle(title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    // Half the height as radius gives fully round ends.
    button->layer()->setCornerRadius(kButtonHeight / 2);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(VLColorConfig::colorWithSystemHotRed());
    button->setClipsToBounds(true);
    if (auto bar = bottomBarView())
        bar->addSubview(button);
    return button;
}

void AlbumViewController::fetchUserPhotoList() {
    VLAlertView::shareAlertView().showLoadingPageInView(view());
    // The callbacks hold the controller strongly, so it lives until the reply arrives. Both of
    // them must close the loading page, or it would stay over the view.
    auto self = std::static_pointer_cast<AlbumViewController>(shared_from_this());
    VLHTTPFactory::defaultUserModel().fetchUserPhotoList(
        m_curUserInfo ? m_curUserInfo->uid : 0,
        [self](const std::optional<nlohmann::json>& list) {
            self->showUserPhotoList(AlbumPhotoList::photosFromReply(list));
            VLAlertView::shareAlertView().hideLoadingPage();
        },
        [self](const NSErrorPtr& error) {
            VLLOG("fetchUserPhotoList error: %@", error ? error->localizedDescription : std::string());
            if (self->m_errorView)
                self->m_errorView->setHidden(false);
            VLAlertView::shareAlertView().hideLoadingPage();
        });
}

void AlbumViewController::showUserPhotoList(const std::vector<nlohmann::json>& photos) {
    // The checks are needed because viewDidLoad() starts the request before it creates the error
    // view.
    if (m_errorView)
        m_errorView->setHidden(!photos.empty());
    m_userPhotoArray = photos;
    if (m_collectionView)
        m_collectionView->reloadData();
}

long AlbumViewController::numberOfItemsInSection(UICollectionView&, long) {
    return static_cast<long>(m_userPhotoArray.size());
}

std::shared_ptr<UICollectionViewCell> AlbumViewController::cellForItemAtIndexPath(UICollectionView& view,
                                                                                  NSIndexPath path) {
    auto cell = std::dynamic_pointer_cast<VLAlbumCollectionViewCell>(
        view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path));
    if (!cell)
        return nullptr;
    const long index = path.item();
    // A reused cell still holds its former picture, which would show until the new one has loaded.
    cell->imgView()->setImage(nullptr);
    bool ticked = false;
    if (index >= 0 && index < static_cast<long>(m_userPhotoArray.size())) {
        const auto& photo = m_userPhotoArray[static_cast<size_t>(index)];
        cell->setContentWithDictionary(photo);
        // The tick is looked up by id rather than by position, so it survives reuse, scrolling and
        // removals from the list.
        ticked = m_deletePhotoIds.contains(AlbumPhotoList::photoId(photo));
    }
    cell->setSelectedState(ticked);
    cell->setEditStatu(m_bInEditMode);
    // Remembers which image view shows this index, for browserPhoto() to hand over as the source
    // view.
    m_imageViewDic[index] = cell->imgView();
    return cell;
}

void AlbumViewController::didSelectItemAtIndexPath(UICollectionView& view, NSIndexPath path) {
    const long index = path.item();
    // selectPhoto() and browserPhoto() use the index without a check of their own, so it has to be
    // tested here.
    if (index < 0 || index >= static_cast<long>(m_userPhotoArray.size()))
        return;
    auto cell = std::dynamic_pointer_cast<VLAlbumCollectionViewCell>(view.cellForItemAtIndexPath(path));
    if (!cell)
        return;
    if (m_bInEditMode)
        selectPhoto(index, *cell);
    else
        browserPhoto(index, cell->imgView());
}

void AlbumViewController::selectPhoto(long index, VLAlbumCollectionViewCell& cell) {
    const int64_t id = AlbumPhotoList::photoId(m_userPhotoArray[static_cast<size_t>(index)]);
    // Toggles the tick in the set and on the visible cell together, so no reload is needed.
    const bool tick = !m_deletePhotoIds.contains(id);
    if (tick)
        m_deletePhotoIds.insert(id);
    else
        m_deletePhotoIds.erase(id);
    cell.setSelectedState(tick);
}

void AlbumViewController::browserPhoto(long index, const std::shared_ptr<UIImageView>&) {
    std::vector<PhotoBrowserPhoto> photos;
    for (size_t i = 0; i < m_userPhotoArray.size(); ++i) {
        PhotoBrowserPhoto photo;
        // Every picture is added in list order, even one with an empty address, so that the tapped
        // index also fits the browser's list.
        photo.url = AlbumPhotoList::fullSizeUrl(AlbumPhotoList::thumbnailUrl(m_userPhotoArray[i]));
        // A picture whose cell was never built has no entry here and goes without a source view.
        if (auto found = m_imageViewDic.find(static_cast<long>(i)); found != m_imageViewDic.end())
            photo.sourceView = found->second;
        photos.push_back(std::move(photo));
    }
    auto browser =
        std::make_shared<PhotoBrowser>(std::move(photos), static_cast<size_t>(index), loadFullPicture);
    // Kept as a weak reference, so this screen does not keep a closed browser alive;
    // shownBrowser() returns null once it is gone or no longer showing.
    m_browser = browser;
    browser->show();
}

std::shared_ptr<PhotoBrowser> AlbumViewController::shownBrowser() const {
    auto browser = m_browser.lock();
    return browser && browser->isShowing() ? browser : nullptr;
}

// Only an album with the edit buttons (the own one, not from a live room) ticks.
void AlbumViewController::deletePhotoBtnClick() {
    if (!m_deletePhotoBtn || !m_cancelEditBtn)
        return;
    // One button serves both steps: the first tap starts ticking, the second ends it and sends the
    // ticked ids, if there are any.
    m_bInEditMode = !m_bInEditMode;
    if (m_bInEditMode) {
        m_cancelEditBtn->setHidden(false);
        m_deletePhotoBtn->setTitle("删除照片", UIControlStateNormal);
    } else {
        m_cancelEditBtn->setHidden(true);
        if (!m_deletePhotoIds.empty())
            sendDelete();
        m_deletePhotoBtn->setTitle("编辑照片", UIControlStateNormal);
    }
    // Reloads in both directions, because each cell takes its edit state and tick from the
    // controller when it is built.
    m_collectionView->reloadData();
}

void AlbumViewController::sendDelete() {
    auto& login = LoginManager::defaultManager();
    const std::string url = VLUrlUtilFactory::defaultUserUrlUtil().buildDeleteUserPicURLString(
        login.getUID(), login.getSID(), AlbumPhotoList::joinedIds(m_userPhotoArray, m_deletePhotoIds));
    VLAlertView::showLoadingHUD(std::string("正在删除照片..."));
    auto self = std::static_pointer_cast<AlbumViewController>(shared_from_this());
    // A failed delete keeps the list and the ticks: leaving ticking mode
    // again sends the same ids, unless Cancel drops them first.
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        url, kDeleteKind,
        [self](const std::optional<nlohmann::json>&) {
            // The message takes the loading HUD's place; closing it at once would tell nobody.
            VLAlertView::showSuccessHUD("删除照片成功");
            // The pictures leave the list before the reload, so that the grid's item count and
            // cells agree with it.
            self->deletUserPhotoArray();
            self->m_collectionView->reloadData();
        },
        [](const NSErrorPtr&) {});
}

void AlbumViewController::cancelEditBtnClick() {
    // The ticks must go first: the shared handler then finds none and leaves ticking mode without
    // a request. Cancel is visible only in that mode; called outside it, this would start ticking
    // instead.
    m_deletePhotoIds.clear();
    deletePhotoBtnClick();
}

void AlbumViewController::deletUserPhotoArray() {
    // The ids are cleared only after the removal, which still reads them. Clearing them also keeps
    // the next round of ticking from sending them again.
    std::erase_if(m_userPhotoArray, [this](const nlohmann::json& photo) {
        return m_deletePhotoIds.contains(AlbumPhotoList::photoId(photo));
    });
    m_deletePhotoIds.clear();
}
