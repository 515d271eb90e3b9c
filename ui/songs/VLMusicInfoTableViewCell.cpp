/*
 * Builds a table row from hand-placed frames and fills it from a JSON record. initViews creates
 * the views once, when the cell is constructed; updateCellWithData then only changes their
 * contents, so a reused cell shows the new record. The record is also kept in m_curData, because a
 * later tap on the picture reads the singer's uid from it. The rank needs a separate call to
 * setPathIndex, as it comes from the row and not from the record.
 */
#include "ui/songs/VLMusicInfoTableViewCell.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/IVLFamilyBadgeView.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/model/ModelReader.h"
#include "http/VLHTTPBaseModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/WebImageOptions.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr unsigned kGreyText = 0x8D8D8D;

std::string decodedText(const nlohmann::json& data, const char* key) {
    return ModelReader::decoded(data, key).value_or("");
}

} // namespace

VLMusicInfoTableViewCell::VLMusicInfoTableViewCell(UITableViewCellStyle style,
                                                   const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    initViews();
}

void VLMusicInfoTableViewCell::initViews() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_numLabel = std::make_shared<UILabel>(CGRectMake(15, 10, 28, 65));
    m_numLabel->setText("1.");
    m_numLabel->setTextColor(VLColorConfig::colorWithFont());
    contentView()->addSubview(m_numLabel);

    // The card starts where the number label ends, at x = 43. On a screen 320 wide it is 252 wide
    // and ends at 295, leaving 25 points on the right.
    m_singerBackgorundView =
        std::make_shared<UIView>(CGRectMake(CGRectGetMaxX(m_numLabel->frame()), 10, width - 68, 65));
    m_singerBackgorundView->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    m_singerBackgorundView->layer()->setBorderWidth(0.5);
    m_singerBackgorundView->layer()->setBorderColor(VLColorConfig::colorWithLine());
    contentView()->addSubview(m_singerBackgorundView);

    m_avatarImageView = std::make_shared<VLWebImageView>(CGRectMake(3, 5, 55, 55));
    m_avatarImageView->layer()->setCornerRadius(2);
    m_avatarImageView->layer()->setBorderWidth(1);
    m_avatarImageView->layer()->setBorderColor(UIColor::whiteColor());
    m_avatarImageView->setClipsToBounds(true);
    m_avatarImageView->setUserInteractionEnabled(true);
    // The closure holds a plain this: the cell owns the picture, which holds the recognizer, so a
    // strong pointer back to the cell would be a cycle that keeps them all alive.
    m_avatarImageView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { avatarClick(); }));
    m_singerBackgorundView->addSubview(m_avatarImageView);

    const double textX = CGRectGetMaxX(m_avatarImageView->frame()) + 10;
    // The 40 points taken off keep the texts clear of the play icon. With a card 252 wide, textX
    // is 3 + 55 + 10 = 68 and the texts get 144.
    const double textWidth = m_singerBackgorundView->frame().size.width - textX - 40;
    m_usernameLabel = VLNeighbours::shared().makeFamilyBadgeView();
    // Without a badge view a plain view takes its place, so there is still an object to lay out;
    // the casts to the badge type then fail and no name is set.
    if (!m_usernameLabel)
        m_usernameLabel = std::make_shared<UIView>();
    m_usernameLabel->setFrame(CGRectMake(textX, 4, textWidth, 24));
    if (auto badge = std::dynamic_pointer_cast<IVLFamilyBadgeView>(m_usernameLabel)) {
        badge->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        badge->titleLabel()->setTextColor(VLColorConfig::colorWithFamilyName());
    }
    m_singerBackgorundView->addSubview(m_usernameLabel);

    m_levelLabel = std::make_shared<VLImageLabel>(CGRectMake(textX, 28, textWidth, 17));
    m_levelLabel->setImageOnLeft(false);
    m_levelLabel->setFont(UIFont::systemFontOfSize(12));
    m_levelLabel->setTitleColor(HexColor(kGreyText));
    m_singerBackgorundView->addSubview(m_levelLabel);

    m_playCountLabel = std::make_shared<UILabel>(CGRectMake(textX, 45, textWidth, 17));
    m_playCountLabel->setFont(UIFont::systemFontOfSize(12));
    m_playCountLabel->setTextColor(HexColor(kGreyText));
    m_singerBackgorundView->addSubview(m_playCountLabel);

    const CGRect card = m_singerBackgorundView->frame();
    m_playImageView = std::make_shared<UIImageView>(UIImage::imageNamed("ml_opusplayicon"));
    // The icon hangs 17 points over the card's right edge, so it is a child of contentView, added
    // after the card to draw on top of it. For a card ending at 295 it spans x 279 to 312 and y 26
    // to 59.
    m_playImageView->setFrame(
        CGRectMake(CGRectGetMaxX(card) + 17 - 33, card.origin.y + (card.size.height - 33) / 2, 33, 33));
    contentView()->addSubview(m_playImageView);
}

void VLMusicInfoTableViewCell::updateCellWithData(const std::any& data) {
    // The pointer form of any_cast gives null instead of throwing when the value is of any type
    // but nlohmann::json.
    if (const auto* record = std::any_cast<nlohmann::json>(&data))
        updateCellWithData(*record);
}

void VLMusicInfoTableViewCell::updateCellWithData(const nlohmann::json& data) {
    // A record that is not an object is replaced by an empty one, so the lookups below and in
    // avatarClick have an object to search.
    m_curData = data.is_object() ? data : nlohmann::json::object();
    m_avatarImageView->sd_setImageWithURL(decodedText(m_curData, "pic"), UIImage::imageNamed("defaultImage"),
                                          platform::kWebImageRetryFailed, nullptr, nullptr);
    if (auto badge = std::dynamic_pointer_cast<IVLFamilyBadgeView>(m_usernameLabel))
        badge->setTitle(decodedText(m_curData, "name"), decodedText(m_curData, "badge"));
    m_levelLabel->setTitle(std::string("人气等级:"));
    const double side = m_levelLabel->frame().size.height;
    m_levelLabel->setImage(
        VLGlobalFunc::getImageWithHotlevel(static_cast<long>(VLHTTPBaseModel::integerOf(m_curData, "level"))),
        {side, side});
    m_playCountLabel->setText(
        platform::FormatString("收听数:%ld", VLHTTPBaseModel::integerOf(m_curData, "num")));
}

void VLMusicInfoTableViewCell::setPathIndex(long index) {
    // Takes the zero-based row, so row 0 shows as "1.".
    m_numLabel->setText(platform::FormatString("%ld.", index + 1));
}

void VLMusicInfoTableViewCell::avatarClick() {
    const int64_t uid = VLHTTPBaseModel::integerOf(m_curData, "uid");
    if (uid <= 0)
        return;
    auto page = VLNeighbours::shared().makePersonHomePageViewController();
    auto home = std::dynamic_pointer_cast<IPersonHomePageViewController>(page);
    auto root = VLAppDelegate::rootNavController();
    // Both the page and the root controller must exist before any loading starts. home and page
    // are one object, seen as the interface that loads and as the controller that is pushed.
    if (!home || !root)
        return;
    home->loadDataWithUID(std::to_string(uid), std::nullopt);
    root->pushViewController(page, true);
}
