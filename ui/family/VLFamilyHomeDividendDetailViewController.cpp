/*
 * Lays out a single dividend from values copied out of its notice, with no request and no later
 * update. The constructor takes the values, and viewDidLoad builds a card of three title and value
 * rows with the time beneath it. The card's height follows from its last row, and the time's
 * position from the card's final frame, so the building order matters.
 */
#include "ui/family/VLFamilyHomeDividendDetailViewController.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/model/MessageInfo.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"

namespace {

constexpr double kRowHeight = 30;
// A row of 30 plus a gap of 5; the three rows start at 10, 45 and 80 inside the card.
constexpr double kRowStep = 35;
constexpr double kTitleWidth = 80;

std::shared_ptr<UILabel> makeTitle(double y, const char* text) {
    auto label = std::make_shared<UILabel>(CGRectMake(10, y, kTitleWidth, kRowHeight));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(13));
    return label;
}

} // namespace

// Copies what the page needs, so the notice may be gone by the time the view loads. A missing
// nickname becomes an empty name.
VLFamilyHomeDividendDetailViewController::VLFamilyHomeDividendDetailViewController(const MessageInfo& notice)
    : m_qc(notice.fqc), m_shell(notice.fbk), m_userName(notice.nickname.value_or("")), m_time(notice.tm) {}

std::shared_ptr<VLImageLabel>
VLFamilyHomeDividendDetailViewController::makeAmount(CGRect frame, int64_t value, const char* icon) const {
    auto label = std::make_shared<VLImageLabel>(frame);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTitle(platform::FormatString("%ld", value));
    // Puts the icon to the right of the number.
    label->setImageOnLeft(false);
    label->setImage(UIImage::imageNamed(icon), CGSizeMake(15, 15));
    return label;
}

void VLFamilyHomeDividendDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("分红详情");
    addBackBottomBtn();
    const double width = view()->bounds().size.width - 20;
    // The height starts at 0 and is set once the last row is in place.
    auto card = std::make_shared<UIView>(CGRectMake(10, 84, width, 0));
    card->layer()->setCornerRadius(5);
    card->layer()->setBorderWidth(0.5);
    card->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    view()->addSubview(card);

    const double valueX = 10 + kTitleWidth + 5;
    const CGRect value = CGRectMake(valueX, 10, width - 25, kRowHeight);
    card->addSubview(makeTitle(10, "获得金币："));
    m_qcLabel = makeAmount(value, m_qc, "yun_coin_big");
    card->addSubview(m_qcLabel);
    card->addSubview(makeTitle(10 + kRowStep, "获得贝壳："));
    m_shellLabel = makeAmount(CGRectOffset(value, 0, kRowStep), m_shell, "yun_shell_big");
    card->addSubview(m_shellLabel);
    card->addSubview(makeTitle(10 + 2 * kRowStep, "分红来自："));
    m_userNameLabel = std::make_shared<UILabel>(CGRectOffset(value, 0, 2 * kRowStep));
    m_userNameLabel->setText(m_userName);
    m_userNameLabel->setFont(UIFont::systemFontOfSize(13));
    m_userNameLabel->setTextColor(VLColorConfig::colorWithFamilyName());
    card->addSubview(m_userNameLabel);
    CGRect frame = card->frame();
    // The last row ends at 80 + 30 = 110, so the card becomes 120 high. The frame is a local copy
    // and has to be written back to take effect.
    frame.size.height = CGRectGetMaxY(m_userNameLabel->frame()) + 10;
    card->setFrame(frame);

    // Uses the updated frame: the card ends at 84 + 120 = 204, so the time starts at 209. With the
    // height still 0 it would lie over the card.
    m_timeLabel = std::make_shared<UILabel>(CGRectMake(10, CGRectGetMaxY(frame) + 5, width, 29));
    m_timeLabel->setText(VLGlobalFunc::convertTimeToString(static_cast<double>(m_time)));
    m_timeLabel->setTextAlignment(NSTextAlignment::Right);
    m_timeLabel->setFont(UIFont::systemFontOfSize(11));
    m_timeLabel->setTextColor(UIColor::lightGrayColor());
    view()->addSubview(m_timeLabel);
}
