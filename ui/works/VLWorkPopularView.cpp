/*
 * Keeps four exact counts beside the labels that show them in shortened form. Each setter stores
 * its number and then formats it through show, so callers can read a count back and add to it
 * without parsing text. The constructor creates the labels and layoutSubviews divides the width
 * among them.
 */
#include "ui/works/VLWorkPopularView.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "ui/Common/Views/VLImageLabel.h"

namespace {

constexpr double kIconSide = 10;
constexpr long kIconGap = 5;

} // namespace

VLWorkPopularView::VLWorkPopularView(CGRect frame) : UIView(frame) {
    m_listenImageLabel = makeCounter("listen_tiny");
    m_giftImageLabel = makeCounter("gift_tiny");
    m_forwardImageLabel = makeCounter("forward_tiny");
    m_commentImageLabel = makeCounter("comment_tiny");
    // Must follow the four makeCounter calls, since setFont goes through all four labels.
    setFont(UIFont::systemFontOfSize(kDefaultFontSize));
}

std::shared_ptr<VLImageLabel> VLWorkPopularView::makeCounter(const char* icon) {
    auto label = std::make_shared<VLImageLabel>();
    label->setImage(imageFromCacheWithName(icon), {kIconSide, kIconSide});
    label->setImageOnLeft(true);
    label->setSpaceBetweenImgAndTitle(kIconGap);
    label->setTitleColor(VLColorConfig::colorWithFont());
    // Matches the stored counts, which also start at 0.
    label->setTitle("0");
    addSubview(label);
    return label;
}

void VLWorkPopularView::show(VLImageLabel& label, int64_t count) {
    label.setTitle(VLGlobalFunc::formatNumberStringWithNumber(static_cast<long>(count)));
}

void VLWorkPopularView::setListenCount(int64_t count) {
    // The exact number has to be kept, because the formatted title may drop digits from ten
    // thousand on.
    m_listenCount = count;
    show(*m_listenImageLabel, count);
}

void VLWorkPopularView::setGiftCount(int64_t count) {
    m_giftCount = count;
    show(*m_giftImageLabel, count);
}

void VLWorkPopularView::setForwardCount(int64_t count) {
    m_forwardCount = count;
    show(*m_forwardImageLabel, count);
}

void VLWorkPopularView::setCommentCount(int64_t count) {
    m_commentCount = count;
    show(*m_commentImageLabel, count);
}

void VLWorkPopularView::setFont(const UIFont& font) {
    for (const auto& label : {m_listenImageLabel, m_giftImageLabel, m_forwardImageLabel, m_commentImageLabel})
        label->setFont(font);
}

void VLWorkPopularView::layoutSubviews() {
    // Worked out on each layout pass, so a resized view spreads its counters anew: a width of 240
    // puts them at 0, 60, 120 and 180.
    const double quarter = bounds().size.width / 4, height = bounds().size.height;
    double x = 0;
    for (const auto& label :
         {m_listenImageLabel, m_giftImageLabel, m_forwardImageLabel, m_commentImageLabel}) {
        label->setFrame(CGRectMake(x, 0, quarter, height));
        x += quarter;
    }
}
