/*
 * Draws one fan of a ranking and supplies the same set of views to others that need this look.
 * makeIn creates the views inside a parent without placing them, layout gives them their frames,
 * and fillPerson sets the avatar, name and badges from a ranking entry. The cell adds place and
 * spending itself, so another user of FanViews has to set those two on its own.
 */
#include "ui/gifts/VLFansContributeTableViewCell.h"

#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMultiImageView.h"
#include "ui/Common/Views/VLWebImageView.h"

namespace {

constexpr double kAvatarSide = 60;

std::shared_ptr<UILabel> makeLabel(UIView& parent, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(color);
    parent.addSubview(label);
    return label;
}

} // namespace

// The parent holds the views as subviews and the returned struct shares them. They have no frames
// yet, so layout must run before they can be seen.
VLFansContributeTableViewCell::FanViews VLFansContributeTableViewCell::FanViews::makeIn(UIView& parent) {
    FanViews views;
    views.avatar = std::make_shared<VLWebImageView>();
    views.avatar->setPlaceholder(imageFromCacheWithName("defaultImage"));
    parent.addSubview(views.avatar);
    views.name = makeLabel(parent, VLColorConfig::colorWithUserName());
    views.badges = std::make_shared<VLMultiImageView>();
    views.badges->setAlignment(2);
    parent.addSubview(views.badges);
    views.place = makeLabel(parent, VLColorConfig::colorWithLightGray());
    views.cost = std::make_shared<VLImageLabel>();
    views.cost->setImage(imageFromCacheWithName("yun_coin_big"), CGSizeMake(15, 15));
    views.cost->setImageOnLeft(false);
    views.cost->setAlignment(2);
    views.cost->setTitleColor(VLColorConfig::colorWithLightGray());
    views.cost->setFont(UIFont::systemFontOfSize(13));
    parent.addSubview(views.cost);
    return views;
}

// The left column is fixed and the right one takes the rest: at width 320 the badges and cost run
// from 200 to 310, 10 points from the edge. The parent must be wider than 210. At height 80 the
// avatar starts at 10.
void VLFansContributeTableViewCell::FanViews::layout(double width, double height) const {
    avatar->setFrame(CGRectMake(10, (height - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
    name->setFrame(CGRectMake(80, 10, 120, 20));
    badges->setFrame(CGRectMake(200, 10, width - 210, 20));
    place->setFrame(CGRectMake(80, 50, 120, 20));
    cost->setFrame(CGRectMake(200, 50, width - 210, 20));
}

void VLFansContributeTableViewCell::FanViews::fillPerson(const nlohmann::json& entry) const {
    avatar->sd_setImageWithURL(ModelReader::decoded(entry, "HEAD_PIC_PATH").value_or(""));
    name->setText(ModelReader::decoded(entry, "USER_NAME").value_or(""));
    // The rank is read as a number despite its key, since the badge lookup takes a level.
    badges->setImageWithArray(
        VLGlobalFunc::getImageArrayWithHotlevel(static_cast<long>(ModelReader::integer(entry, "RANK_NAME"))));
}

std::string VLFansContributeTableViewCell::placeText(int64_t place) {
    // The cast is needed because %ld expects a long, which int64_t need not be.
    return platform::FormatString("第 %ld 名", static_cast<long>(place));
}

std::string VLFansContributeTableViewCell::costText(int64_t cost) {
    return platform::FormatString("消费 %ld", static_cast<long>(cost));
}

// The base is built before m_views, so contentView() can already be used in the initialiser.
VLFansContributeTableViewCell::VLFansContributeTableViewCell(UITableViewCellStyle style,
                                                             const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier), m_views(FanViews::makeIn(*contentView())) {}

void VLFansContributeTableViewCell::updateTableViewCellWithFansDictionary(const nlohmann::json& fans) {
    m_views.fillPerson(fans);
    m_views.place->setText(placeText(ModelReader::integer(fans, "pm")));
    m_views.cost->setTitle(costText(ModelReader::integer(fans, "cost")));
}

void VLFansContributeTableViewCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    // Uses the screen's width and the fixed height, not the cell's own bounds, so rows are laid
    // out for a full-width table.
    m_views.layout(UIScreen::mainScreen().bounds().size.width, kHeight);
}
