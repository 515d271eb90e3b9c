/*
 * Fills a picture banner twice: first from the stored list, then from the service's answer, which
 * also goes back into storage. Both passes go through initSubViews, which builds the scroll view
 * once and afterwards hands it new pictures. The pictures must keep the order of the info list,
 * because a tap comes back as a page number that is looked up there. The cell must be owned by a
 * shared_ptr before loading, since loading takes a shared pointer to itself.
 */
#include "ui/Common/Views/VLCycleImageTableViewCell.h"

#include "base/category/UIImage+Extended.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/model/ListInfo.h"
#include "http/VLHTTPFactory.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"

VLCycleImageTableViewCell::VLCycleImageTableViewCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setBackgroundColor(UIColor::clearColor());
}

VLCycleImageTableViewCell::~VLCycleImageTableViewCell() {
    if (m_ccScrollView)
        m_ccScrollView->destroy();
}

void VLCycleImageTableViewCell::loadHomeImageData() {
    loadImageData(true);
}

void VLCycleImageTableViewCell::loadMusicImageData() {
    loadImageData(false);
}

void VLCycleImageTableViewCell::loadImageData(bool home) {
    const auto& lists = DBManagerFactory::getMyListDBManager();
    m_imageInfoArray = home ? lists->getHomeImageList() : lists->getMusicImageList();
    // On a 375-point screen the home banner is 150 points high and the music banner 93.75.
    const double height =
        UIScreen::mainScreen().bounds().size.width * (home ? kHomeHeightRatio : kMusicHeightRatio);
    const char* placeholder = home ? "s_hotwork_focus_default" : "s_music_library_focus_default";
    initSubViews(height, imageFromCacheWithName(placeholder));
    // The handler's shared pointer keeps the cell alive for as long as the handler is kept.
    auto self = std::static_pointer_cast<VLCycleImageTableViewCell>(shared_from_this());
    VLHTTPFactory::defaultMusicModel().fetchImageListWithHome(
        home,
        [self, home, height, placeholder](const InfoList& list) {
            // An empty answer leaves the shown banner and the stored list as they are.
            if (list.empty())
                return;
            self->m_imageInfoArray = list;
            self->initSubViews(height, imageFromCacheWithName(placeholder));
            const auto& stored = DBManagerFactory::getMyListDBManager();
            if (home)
                stored->setHomeImageList(list);
            else
                stored->setMusicImageList(list);
        },
        nullptr);
}

void VLCycleImageTableViewCell::initSubViews(double height, std::shared_ptr<UIImage> placeholder) {
    // With no entries nothing is built, and a banner already there keeps its pictures.
    if (m_imageInfoArray.empty())
        return;
    VLPictureList pictures;
    for (const auto& info : m_imageInfoArray) {
        // An entry without a picture address still takes a place, so page numbers keep matching
        // the info list.
        if (info && info->imageUrl)
            pictures.emplace_back(*info->imageUrl);
        else
            pictures.emplace_back(std::monostate());
    }
    if (!m_ccScrollView) {
        const double width = UIScreen::mainScreen().bounds().size.width;
        m_ccScrollView = std::make_shared<CycleScrollView>(CGRectMake(0, 0, width, height),
                                                           CycleScrollView::kHorizontal, &pictures);
        m_ccScrollView->setDelegate(std::static_pointer_cast<VLCycleImageTableViewCell>(shared_from_this()));
        addSubview(m_ccScrollView);
        // The close button may have been made before there was a banner to put it on.
        if (m_closeButton)
            m_ccScrollView->addSubview(m_closeButton);
    } else {
        m_ccScrollView->setPictureArray(pictures);
    }
    m_ccScrollView->setPlaceholderImage(std::move(placeholder));
    // The button has to stay above the pictures to be seen and tapped.
    if (m_closeButton)
        m_ccScrollView->bringSubviewToFront(m_closeButton.get());
}

void VLCycleImageTableViewCell::addCloseButtonWithTarget(std::function<void()> action) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_closeButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_closeButton->setImage(imageFromCacheWithName("close_ad"), UIControlStateNormal);
    m_closeButton->setBackgroundColor(UIColor::clearColor());
    m_closeButton->setFrame(CGRectMake(width - 50, 10, 20, 20));
    m_closeButton->addTarget(
        this,
        [action = std::move(action)](UIControl&, UIEvent*) {
            if (action)
                action();
        },
        UIControlEventTouchUpInside);
    if (m_ccScrollView)
        m_ccScrollView->addSubview(m_closeButton);
}

void VLCycleImageTableViewCell::setScrollViewPlaceholderImage(std::shared_ptr<UIImage> placeholder) {
    if (m_ccScrollView)
        m_ccScrollView->setPlaceholderImage(std::move(placeholder));
}

void VLCycleImageTableViewCell::cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t page) {
    // Pages count from 1: page 1 is entry 0, and pages outside the list are ignored.
    if (page < 1 || static_cast<size_t>(page) > m_imageInfoArray.size())
        return;
    if (auto delegate = m_cellDelegate.lock())
        delegate->cycleImageTableViewCellDelegate(*this, m_imageInfoArray[static_cast<size_t>(page) - 1]);
}
