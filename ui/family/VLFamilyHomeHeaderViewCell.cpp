/*
 * Shows a family's details on three pages swiped sideways, with page dots at the bottom of the
 * row. The constructor builds the views once with placeholder texts, the update methods put a
 * family's values into them, and layoutSubviews gives them their frames. Scroll events go from the
 * scroll view to the nested Pager and on to the cell, which moves the dots and then tells its
 * delegate. The delegate is locked at each call, so the row works without one.
 */
#include "ui/family/VLFamilyHomeHeaderViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/family/VLFamilyBadgeView.h"

#include <cmath>

namespace {

constexpr unsigned kPaleText = 0xEDEAE2;

// Every text of the header stands out from the picture behind it the same
// way. The text keeps to its own box, so the shadow is worked out over that
// box alone rather than over all the screen drawn with it.
void addTextShadow(UIView& view) {
    view.setClipsToBounds(true);
    view.layer()->setShadowColor(UIColor::blackColor());
    view.layer()->setShadowOffset(CGSizeMake(1, 1));
    // A layer's shadow opacity starts at zero, so without this line no shadow would be drawn.
    view.layer()->setShadowOpacity(1);
}

// The page has no frame yet; layoutSubviews sets it once the row's width is known.
std::shared_ptr<UIView> makePage() {
    auto page = std::make_shared<UIView>();
    page->setBackgroundColor(UIColor::clearColor());
    return page;
}

} // namespace

// Stands between the scroll view and the cell: it takes the scroll view's delegate calls and hands
// them to the cell's methods of the same names, holding no state of its own beyond the cell.
class VLFamilyHomeHeaderViewCell::Pager : public UIScrollViewDelegate {
public:
    explicit Pager(VLFamilyHomeHeaderViewCell& cell) : m_cell(cell) {}
    void scrollViewDidScroll(UIScrollView& scrollView) override { m_cell.scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override {
        m_cell.scrollViewDidEndDecelerating(scrollView);
    }

private:
    // A plain reference that does not keep the cell alive, so no scroll event may reach the pager
    // after the cell is gone.
    VLFamilyHomeHeaderViewCell& m_cell;
};

VLFamilyHomeHeaderViewCell::VLFamilyHomeHeaderViewCell(UITableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier), m_pager(std::make_shared<Pager>(*this)) {
    setBackgroundColor(UIColor::clearColor());
    contentView()->setBackgroundColor(UIColor::clearColor());
    // Has to run before the page builders, since they add their views to the scroll view made
    // here. It in turn needs m_pager, which the initializer list has already made.
    buildPager();
    buildFirstPage();
    buildSecondPage();
    buildThirdPage();
}

VLFamilyHomeHeaderViewCell::~VLFamilyHomeHeaderViewCell() = default;

void VLFamilyHomeHeaderViewCell::buildPager() {
    m_headerScrollView = std::make_shared<UIScrollView>();
    m_headerScrollView->setBackgroundColor(UIColor::clearColor());
    m_headerScrollView->setPagingEnabled(true);
    m_headerScrollView->setShowsHorizontalScrollIndicator(false);
    m_headerScrollView->setDelegate(m_pager);
    contentView()->addSubview(m_headerScrollView);

    // The dots sit on the content view and not in the scroll view, so they stay in place while the
    // pages slide beneath them.
    m_pageControl = std::make_shared<UIPageControl>();
    m_pageControl->setNumberOfPages(kPages);
    m_pageControl->setPageIndicatorTintColor(UIColor::grayColor());
    m_pageControl->setCurrentPageIndicatorTintColor(UIColor::whiteColor());
    // Touches pass the dots by: they show the current page but cannot change it, which leaves
    // swiping as the way to turn pages.
    m_pageControl->setUserInteractionEnabled(false);
    contentView()->addSubview(m_pageControl);
}

// The placeholder stands until the first fill replaces it. The frame is left to layoutSubviews.
std::shared_ptr<UILabel> VLFamilyHomeHeaderViewCell::makeLabel(double fontSize, const UIColor& color,
                                                               const std::string& placeholder) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(UIColor::clearColor());
    label->setText(placeholder);
    addTextShadow(*label);
    return label;
}

void VLFamilyHomeHeaderViewCell::buildFirstPage() {
    m_firstPageBgView = makePage();
    m_headerScrollView->addSubview(m_firstPageBgView);

    // The first page's views sit on the pager itself, laid out against the screen.
    m_familyHeadImageView = std::make_shared<VLWebImageView>();
    m_familyHeadImageView->layer()->setCornerRadius(4);
    m_familyHeadImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_familyHeadImageView->layer()->setBorderWidth(1);
    m_familyHeadImageView->setPlaceholder(imageFromCacheWithName("defaultImage"));
    m_headerScrollView->addSubview(m_familyHeadImageView);

    m_familyEditBtn = UIButton::buttonWithType(UIButtonType::Custom);
    m_familyEditBtn->setBackgroundColor(UIColor::clearColor());
    m_familyEditBtn->setTitle("编辑资料", UIControlStateNormal);
    m_familyEditBtn->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    m_familyEditBtn->setTitleColor(HexColor(kPaleText), UIControlStateNormal);
    m_familyEditBtn->layer()->setBorderColor(HexColor(kPaleText));
    m_familyEditBtn->layer()->setBorderWidth(1);
    m_familyEditBtn->layer()->setCornerRadius(2);
    // Hidden from the start, so the button appears only after setFamilyEditButtonHidden(false);
    // filling the row does not touch it.
    m_familyEditBtn->setHidden(true);
    // The delegate is looked up at the tap and not when the button is built, so one set later is
    // found and one already gone is skipped.
    m_familyEditBtn->addTarget(
        this,
        [this](UIControl&, UIEvent*) {
            if (auto delegate = m_delegate.lock())
                delegate->familyHomeHeaderCellEditBtnClick(*this);
        },
        UIControlEventTouchUpInside);
    m_headerScrollView->addSubview(m_familyEditBtn);

    m_familyNameLabel = makeLabel(14, UIColor::whiteColor(), "家族名称");
    m_familyIDLabel = makeLabel(12, HexColor(kPaleText), "家族ID");
    m_familyGradeLabel = makeLabel(12, HexColor(kPaleText), "家族等级");
    for (const auto& label : {m_familyNameLabel, m_familyIDLabel, m_familyGradeLabel})
        m_headerScrollView->addSubview(label);

    m_familyBadgeImageLabel = std::make_shared<VLFamilyBadgeView>();
    m_familyBadgeImageLabel->setFont(UIFont::systemFontOfSize(12));
    m_familyBadgeImageLabel->setTitleColor(HexColor(kPaleText));
    addTextShadow(*m_familyBadgeImageLabel);
    m_headerScrollView->addSubview(m_familyBadgeImageLabel);
}

// Unlike the first page's views, these labels are children of their page view, so their frames
// count from the page's own left edge and move with it.
void VLFamilyHomeHeaderViewCell::buildSecondPage() {
    m_secondPageBgView = makePage();
    m_headerScrollView->addSubview(m_secondPageBgView);
    m_familyMemberNumLabel = makeLabel(14, UIColor::whiteColor(), "家族成员数量");
    m_familyOpusNumLabel = makeLabel(14, UIColor::whiteColor(), "家族作品数量");
    m_wealthNumLabel = makeLabel(14, UIColor::whiteColor(), "家族公积金");
    m_familyCreationTimeLabel = makeLabel(14, UIColor::whiteColor(), "家族创建时间");
    for (const auto& label :
         {m_familyMemberNumLabel, m_familyOpusNumLabel, m_wealthNumLabel, m_familyCreationTimeLabel}) {
        label->setTextAlignment(NSTextAlignment::Center);
        m_secondPageBgView->addSubview(label);
    }
}

void VLFamilyHomeHeaderViewCell::buildThirdPage() {
    m_thirdPageBgView = makePage();
    m_headerScrollView->addSubview(m_thirdPageBgView);
    m_introLabel = std::make_shared<UILabel>();
    m_introLabel->setTextColor(UIColor::whiteColor());
    m_introLabel->setBackgroundColor(UIColor::clearColor());
    // Zero lifts the line limit, letting a long introduction wrap within its frame.
    m_introLabel->setNumberOfLines(0);
    m_introLabel->setTextAlignment(NSTextAlignment::Center);
    addTextShadow(*m_introLabel);
    m_thirdPageBgView->addSubview(m_introLabel);
}

// The any must hold exactly a std::shared_ptr<VLFamilyInfo>. Another type makes the pointer cast
// give null, and that or an empty pointer leaves the row showing what it had.
void VLFamilyHomeHeaderViewCell::updateCellWithData(const std::any& data) {
    if (const auto* family = std::any_cast<std::shared_ptr<VLFamilyInfo>>(&data); family && *family)
        updateCellWithFamily(**family);
}

// Missing optional fields are written as empty texts rather than skipped, so a reused row does not
// keep the former family's values.
void VLFamilyHomeHeaderViewCell::updateCellWithFamily(const VLFamilyInfo& family) {
    // The default picture is passed again at each fill to stand in while the address loads. The
    // retry flag lets an address that failed before be tried again.
    m_familyHeadImageView->sd_setImageWithURL(family.fpic.value_or(""),
                                              imageFromCacheWithName("defaultImage"),
                                              platform::kWebImageRetryFailed, nullptr, nullptr);
    m_familyNameLabel->setText(family.fname.value_or(""));
    m_familyIDLabel->setText(platform::FormatString("家族ID:%ld", family.fid));
    m_familyGradeLabel->setText(platform::FormatString("家族等级:%@", family.levelnick.value_or("")));
    m_familyBadgeImageLabel->setTitle("徽章:", family.fbadge.value_or(""));

    m_familyMemberNumLabel->setText(platform::FormatString("成员数:%ld", family.membercnt));
    m_familyOpusNumLabel->setText(platform::FormatString("作品数:%ld", family.workcnt));
    m_wealthNumLabel->setText(platform::FormatString("公积金:%ld", family.wealthcnt));
    // The device's own zone, read when the row is filled.
    const NSDateFormatter formatter("yyyy年MM月dd日");
    // createTm is taken as seconds since 1970; 86400 reads 1970年01月02日 on a device set to UTC.
    m_familyCreationTimeLabel->setText(
        platform::FormatString("创建时间:%@", formatter.stringFromDate(NSDate::dateWithTimeIntervalSince1970(
                                                  static_cast<double>(family.createTm)))));

    const std::string intro = family.intro.value_or("");
    // A missing introduction and an empty one both end up here as an empty string and show the
    // same sentence.
    m_introLabel->setText(intro.empty() ? "暂时没有家族简介" : intro);
    setNeedsLayout();
}

void VLFamilyHomeHeaderViewCell::setFamilyEditButtonHidden(bool hidden) {
    m_familyEditBtn->setHidden(hidden);
}

// Half a page is added before dividing, so the page changes when its neighbour fills half the
// width. With pages 320 wide, offset 159 gives 319 / 320, page 0, and offset 160 gives 320 / 320,
// page 1. A small pull past the left end, say -100, gives 60 / 320 and stays on page 0.
long VLFamilyHomeHeaderViewCell::pageForOffset(double offsetX, double pageWidth) {
    // Before the first layout the width can be zero, and dividing by it would give no usable page.
    if (pageWidth <= 0)
        return 0;
    return static_cast<long>(std::trunc(std::trunc(pageWidth / 2 + offsetX) / pageWidth));
}

// Runs throughout a drag, so the dots switch midway through a swipe and not when it comes to rest.
// The dots are set before the delegate hears of the movement.
void VLFamilyHomeHeaderViewCell::scrollViewDidScroll(UIScrollView& scrollView) {
    m_pageControl->setCurrentPage(pageForOffset(scrollView.contentOffset().x, scrollView.frame().size.width));
    if (auto delegate = m_delegate.lock())
        delegate->headerScrollViewDidScroll(scrollView);
}

void VLFamilyHomeHeaderViewCell::scrollViewDidEndDecelerating(UIScrollView& scrollView) {
    if (auto delegate = m_delegate.lock())
        delegate->headerScrollViewDidEndDecelerating(scrollView);
}

void VLFamilyHomeHeaderViewCell::layoutSubviews() {
    VLBaseTableViewCell::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    const double S = UIScreen::mainScreen().bounds().size.width;
    m_headerScrollView->setFrame(contentView()->bounds());
    // Three row widths make room for the pages side by side; the zero height gives the scroll view
    // nothing to scroll vertically.
    m_headerScrollView->setContentSize(CGSizeMake(kPages * W, 0));
    m_firstPageBgView->setFrame(CGRectMake(0, 0, W, 200));
    m_secondPageBgView->setFrame(CGRectMake(W, 0, W, 200));
    m_thirdPageBgView->setFrame(CGRectMake(2 * W, 0, W, 200));

    // The picture's right edge falls on the middle of the screen, with the texts to its right. At
    // a width of 320 for both screen and row, the picture spans 80 to 160 and the name 170 to 310.
    m_familyHeadImageView->setFrame(CGRectMake(S / 2 - 80, 50, 80, 80));
    const double pictureRight = CGRectGetMaxX(m_familyHeadImageView->frame());
    m_familyNameLabel->setFrame(CGRectMake(pictureRight + 10, 53, W - pictureRight - 20, 15));
    // From here each frame is worked out from one already set, so the order matters: a label moved
    // ahead of the one it hangs from would use that one's old frame.
    m_familyEditBtn->setFrame(RectBelow(m_familyHeadImageView->frame(), 20, 5));
    m_familyIDLabel->setFrame(RectBelow(m_familyNameLabel->frame(), 15, 5));
    m_familyGradeLabel->setFrame(RectBelow(m_familyIDLabel->frame(), 15, 5));
    m_familyBadgeImageLabel->setFrame(RectBelow(m_familyGradeLabel->frame(), 15, 5));

    // Measured within the second page, whose own frame already carries the shift of one row width.
    m_familyMemberNumLabel->setFrame(CGRectMake(10, 42, W - 20, 20));
    m_familyOpusNumLabel->setFrame(RectBelow(m_familyMemberNumLabel->frame(), 20, 7));
    m_wealthNumLabel->setFrame(RectBelow(m_familyOpusNumLabel->frame(), 20, 7));
    m_familyCreationTimeLabel->setFrame(RectBelow(m_wealthNumLabel->frame(), 20, 7));

    m_introLabel->setFrame(CGRectMake(30, 30, W - 60, 160));
    // Placed from the row's actual height and not the pages' fixed 200, so the dots keep to the
    // bottom 20 points when the row's height changes.
    m_pageControl->setFrame(CGRectMake(0, H - 20, W, 20));
}
