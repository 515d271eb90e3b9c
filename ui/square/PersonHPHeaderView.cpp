/*
 * Shows a user in a header of three pages that are swiped sideways, with dots for the current
 * page. The constructor builds the pages with placeholder texts, and updateUserInfo later writes a
 * user's record over them. A swipe reaches the dots through PagingDelegate and
 * scrollViewDidEndDecelerating, while a change of the dots moves the pages through pageTurn. A
 * loaded avatar is also passed to the header's delegate, and a tap on it opens the album of the
 * user last stored.
 */
#include "ui/square/PersonHPHeaderView.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/model/UserInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/AlbumViewController.h"
#include "ui/square/VLConstellationHelper.h"

#include <cmath>

namespace {

constexpr double kHeaderAvatarSide = 64;
constexpr double kLevelLabelWidth = 70;
constexpr double kLevelTitleWidth = 30;
constexpr double kLevelIconSide = 15;

// Every text of the header stands out from the picture behind it the same
// way. The text keeps to its own box, so the shadow is worked out over that
// box alone rather than over all the screen drawn with it.
void addTextShadow(UIView& view) {
    view.setClipsToBounds(true);
    view.layer()->setShadowColor(UIColor::blackColor());
    view.layer()->setShadowOffset(CGSizeMake(1, 1));
    view.layer()->setShadowOpacity(1.0);
}

// Null for the plain view that makeBadgeView falls back to, which is why the callers test the
// result before using it.
std::shared_ptr<IVLFamilyBadgeView> badgeOf(const std::shared_ptr<UIView>& view) {
    return std::dynamic_pointer_cast<IVLFamilyBadgeView>(view);
}

} // namespace

// Passes the end of a swipe on to the header. It holds a plain reference and does not keep the
// header alive, so it must not be called once the header is gone.
class PersonHPHeaderView::PagingDelegate : public UIScrollViewDelegate {
public:
    explicit PagingDelegate(PersonHPHeaderView& header) : m_header(header) {}
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override {
        m_header.scrollViewDidEndDecelerating(scrollView);
    }

private:
    PersonHPHeaderView& m_header;
};

// m_scrollView has to exist before the first makePage call, which adds the page to it. The dots
// are added after the scroll view so that they lie above the pages.
PersonHPHeaderView::PersonHPHeaderView() : m_pagingDelegate(std::make_shared<PagingDelegate>(*this)) {
    const double w = screenWidth();
    m_scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, w, kHeight));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setBounces(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // The scroll width and the dots both count kPages, so adding a page means changing that
    // constant as well as making the view.
    m_scrollView->setContentSize(CGSizeMake(kPages * w, kHeight));
    m_scrollView->setDelegate(m_pagingDelegate);

    // The dots sit 160 points left of the middle, clear of the page's content.
    m_pageControl = std::make_shared<UIPageControl>(CGRectMake(-160, 170, w, 10));
    m_pageControl->setNumberOfPages(kPages);
    m_pageControl->setCurrentPage(0);
    m_pageControl->addTarget(
        this, [this](UIControl&, UIEvent*) { pageTurn(); }, UIControlEventValueChanged);

    auto first = makePage(0);
    buildFirstPage(*first);
    auto second = makePage(1);
    buildSecondPage(*second);
    auto third = makePage(2);
    buildThirdPage(*third);
    addSubview(m_scrollView);
    addSubview(m_pageControl);
}

PersonHPHeaderView::~PersonHPHeaderView() = default;

// The index counts from 0: on a screen 320 points wide, page 2 starts at x 640, where page 1 ends.
std::shared_ptr<UIView> PersonHPHeaderView::makePage(long index) {
    const double w = screenWidth();
    auto page = std::make_shared<UIView>(CGRectMake(static_cast<double>(index) * w, 0, w, kHeight));
    page->setBackgroundColor(UIColor::clearColor());
    m_scrollView->addSubview(page);
    return page;
}

std::shared_ptr<UILabel> PersonHPHeaderView::makeLabel(CGRect frame, double fontSize,
                                                       const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(text);
    addTextShadow(*label);
    return label;
}

// When no badge view is supplied, a plain view takes the same frame. The labels below are placed
// from that frame, so the page keeps its layout, and only the badge's own settings are skipped.
std::shared_ptr<UIView> PersonHPHeaderView::makeBadgeView(CGRect frame, const UIFont& font,
                                                          const std::string& placeholder) {
    auto view = VLNeighbours::shared().makeFamilyBadgeView();
    if (!view)
        view = std::make_shared<UIView>();
    view->setFrame(frame);
    if (auto badge = badgeOf(view)) {
        badge->setSpaceBetweenImgAndTitle(0);
        badge->setAlignment(1);
        badge->titleLabel()->setFont(font);
        badge->titleLabel()->setTextColor(UIColor::whiteColor());
        addTextShadow(*badge->titleLabel());
        badge->setTitle(placeholder, "");
    }
    return view;
}

// Each frame starts from the bottom of the one above, so the order of building matters: avatar 30
// to 94, name 104 to 119, uid 124 to 144 and level row 149 to 169, one point above the dots at
// 170.
void PersonHPHeaderView::buildFirstPage(UIView& page) {
    const double w = screenWidth();
    m_headerImageView =
        std::make_shared<VLWebImageView>(CGRectMake((w - kHeaderAvatarSide) / 2, 30, kHeaderAvatarSide, kHeaderAvatarSide));
    m_headerImageView->layer()->setCornerRadius(kHeaderAvatarSide / 2);
    m_headerImageView->setClipsToBounds(true);
    m_headerImageView->setUserInteractionEnabled(true);
    m_headerImageView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { headerClicked(); }));
    page.addSubview(m_headerImageView);
    // Asks for the logged-in user's picture until updateUserInfo loads that of the header's own
    // user. The image view has to be made first.
    loadAvatar(LoginManager::defaultManager().getPicUrl());

    const double textWidth = w - 60;
    m_nickNameLabel =
        makeBadgeView(CGRectMake(30, CGRectGetMaxY(m_headerImageView->frame()) + 10, textWidth, 15),
                      UIFont::boldSystemFontOfSize(14), "用户名称");
    page.addSubview(m_nickNameLabel);
    m_uidLabel =
        makeLabel(CGRectMake(30, CGRectGetMaxY(m_nickNameLabel->frame()) + 5, textWidth, 20), 12, "uid");
    page.addSubview(m_uidLabel);
    buildLevelRow(page, CGRectGetMaxY(m_uidLabel->frame()) + 5);
}

void PersonHPHeaderView::buildLevelRow(UIView& page, double top) {
    auto levelLabel = [&](const std::string& title) {
        auto label = std::make_shared<VLImageLabel>(CGRectMake(0, top, kLevelLabelWidth, 20));
        label->setTitle(title);
        label->setImageOnLeft(false);
        label->setSpaceBetweenImgAndTitle(0);
        label->setTitleColor(VLColorConfig::colorWithNormalWhite());
        label->setFont(UIFont::systemFontOfSize(12));
        addTextShadow(*label->titleLabel());
        page.addSubview(label);
        return label;
    };
    m_hotLevelLabel = levelLabel("人气:");
    m_richLevelLabel = levelLabel("财富:");
    m_hotLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(0), {kLevelIconSide, kLevelIconSide});
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(0), {kLevelIconSide, kLevelIconSide});
    m_richLevelNameLabel = makeLabel(CGRectMake(0, top, kLevelTitleWidth, 20), 12,
                                     VLGlobalFunc::richLevelNameWithRichLevel(0).value_or(""));
    m_richLevelNameLabel->setTextColor(VLColorConfig::colorWithNormalWhite());
    m_richLevelNameLabel->setTextAlignment(NSTextAlignment::Left);
    page.addSubview(m_richLevelNameLabel);

    // One centred group whose parts overlap: each label's icon runs into the next one's start.
    const double groupWidth = kLevelLabelWidth + kLevelLabelWidth + kLevelTitleWidth - 40;
    // The 40 taken off the width is the sum of the overlaps of 15 and 25. On a 320 point screen
    // the group is 130 wide and starts at 95: popularity 95 to 165, wealth 150 to 220, title 195
    // to 225.
    setLeft(*m_hotLevelLabel, (screenWidth() - groupWidth) / 2);
    setLeft(*m_richLevelLabel, CGRectGetMaxX(m_hotLevelLabel->frame()) - 15);
    setLeft(*m_richLevelNameLabel, CGRectGetMaxX(m_richLevelLabel->frame()) - 25);
}

// The texts given here stay until updateUserInfo replaces them. From the top, the rows take 50 to
// 70, 80 to 100 and 110 to 130.
void PersonHPHeaderView::buildSecondPage(UIView& page) {
    const double w = screenWidth();
    m_baseInfoLabel = makeLabel(CGRectMake(0, 50, w, 20), 14, "北京 双鱼座 90后");
    page.addSubview(m_baseInfoLabel);
    m_familyBadgeView = makeBadgeView(CGRectMake(0, CGRectGetMaxY(m_baseInfoLabel->frame()) + 10, w, 20),
                                      UIFont::systemFontOfSize(12), "没有加入家族");
    page.addSubview(m_familyBadgeView);
    m_comePerLab =
        makeLabel(CGRectMake(0, CGRectGetMaxY(m_familyBadgeView->frame()) + 10, w, 20), 12, "1231人来访");
    page.addSubview(m_comePerLab);
}

void PersonHPHeaderView::buildThirdPage(UIView& page) {
    m_introLabel = makeLabel(CGRectMake(30, 30, screenWidth() - 60, kHeight - 40), 17, "");
    m_introLabel->setNumberOfLines(0);
    page.addSubview(m_introLabel);
}

std::shared_ptr<IVLFamilyBadgeView> PersonHPHeaderView::nickNameLabel() const {
    return badgeOf(m_nickNameLabel);
}

std::shared_ptr<IVLFamilyBadgeView> PersonHPHeaderView::familyBadgeView() const {
    return badgeOf(m_familyBadgeView);
}

void PersonHPHeaderView::loadAvatar(const std::string& url) {
    // The load can finish after the header is destroyed. The weak copy of m_alive tells the
    // callback so, and must be tested before anything reached through this, such as m_delegate.
    // Nothing else may keep m_alive, or it would outlive the header.
    std::weak_ptr<bool> alive = m_alive;
    m_headerImageView->sd_setImageWithURL(url, [this, alive](const std::shared_ptr<UIImage>& image,
                                                             const NSErrorPtr&, platform::WebImageCacheType,
                                                             const std::string&) {
        if (!image || alive.expired())
            return;
        if (auto delegate = m_delegate.lock())
            delegate->personHPHeaderView(*this, image);
    });
}

void PersonHPHeaderView::updateUserInfo(const std::shared_ptr<UserInfo>& user) {
    // Stored before the null test: a null user leaves the texts as they are but becomes the user
    // that headerClicked hands to the album.
    m_curUserInfo = user;
    if (!user)
        return;
    loadAvatar(user->pic.value_or(""));
    m_uidLabel->setText(platform::FormatString("ID:%ld", static_cast<long>(user->uid)));
    const CGSize icon = {kLevelIconSide, kLevelIconSide};
    m_hotLevelLabel->setImage(VLGlobalFunc::getImageWithHotlevel(static_cast<long>(user->hotLevel)), icon);
    m_richLevelLabel->setImage(VLGlobalFunc::getImageWithRichlevel(static_cast<long>(user->richLevel)), icon);
    m_richLevelNameLabel->setText(
        VLGlobalFunc::richLevelNameWithRichLevel(static_cast<long>(user->richLevel)).value_or(""));
    m_baseInfoLabel->setText(baseInfoText(*user));
    showFamily(*user);
    m_comePerLab->setText(platform::FormatString("%ld人来访", static_cast<long>(user->visitorCount)));
    const std::string signature = user->signature.value_or("");
    m_introLabel->setText(signature.empty() ? "暂时没有个性签名" : signature);
}

// Without a family the badges are emptied and made untappable, so nothing of
// an earlier user's family stays behind.
void PersonHPHeaderView::showFamily(const UserInfo& user) {
    // A familyid of 0 means no family, and then a badge text in the record is ignored too. The
    // nickname is shown either way.
    const bool inFamily = user.familyid != 0;
    const std::string badgeText = inFamily ? user.familyBadge.value_or("") : "";
    if (auto nick = nickNameLabel()) {
        nick->setTitle(user.nickName.value_or(""), badgeText);
        nick->setSpaceBetweenImgAndTitle(inFamily ? 5 : 0);
        nick->setBadgeToFamilyGesture(inFamily ? user.familyid : 0);
    }
    if (auto family = familyBadgeView()) {
        family->setTitle(inFamily ? platform::FormatString("加入 %@ 家族", user.familyName.value_or(""))
                                  : std::string("暂无家族"),
                         badgeText);
        family->setSpaceBetweenImgAndTitle(inFamily ? 5 : 0);
        family->setBadgeToFamilyGesture(inFamily ? user.familyid : 0);
    }
}

// Joins address, constellation and age with single spaces and leaves out empty parts: "北京", "" and
// "90后" give "北京 90后", with no double space.
std::string PersonHPHeaderView::baseInfoText(const UserInfo& user) {
    std::string text;
    auto append = [&text](const std::string& part) {
        if (part.empty())
            return;
        if (!text.empty())
            text += " ";
        text += part;
    };
    append(user.address.value_or(""));
    append(VLConstellationHelper::convertIntegerToString(user.constellation));
    // A birthday of 0 counts as not given, so no age is added for it.
    if (user.birthday != 0)
        append(user.getShortAgeString());
    return text;
}

void PersonHPHeaderView::headerClicked() {
    auto navigation = VLAppDelegate::rootNavController();
    if (!navigation)
        return;
    // The album's second argument is left at false, so it counts as not opened from a live room
    // and the user's own pictures can be edited there.
    navigation->pushViewController(std::make_shared<AlbumViewController>(m_curUserInfo), true);
}

// Runs after the dots have changed, so only the pages have to follow: with a width of 320, page 2
// scrolls to x 640.
void PersonHPHeaderView::pageTurn() {
    const CGSize size = m_scrollView->frame().size;
    m_scrollView->scrollRectToVisible(
        CGRectMake(size.width * static_cast<double>(m_pageControl->currentPage()), 0, size.width,
                   size.height),
        true);
}

// The reverse of pageTurn: the page is the offset divided by the width with the fraction cut off,
// so 640 on 320 gives page 2. A width of 0 is turned away because it would be the divisor.
void PersonHPHeaderView::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    if (width <= 0)
        return;
    m_pageControl->setCurrentPage(static_cast<long>(std::abs(scrollView.contentOffset().x) / width));
}
