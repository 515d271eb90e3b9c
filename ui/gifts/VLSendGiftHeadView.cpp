/*
 * Shows the viewer's own entry with the same views a fan row uses: the constructor builds and lays
 * them out once, and each later update only rewrites their contents.
 */
#include "ui/gifts/VLSendGiftHeadView.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/model/ModelReader.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "ui/Common/Views/VLImageLabel.h"

VLSendGiftHeadView::VLSendGiftHeadView(CGRect frame)
    : UITableViewHeaderFooterView(""),
      m_views(VLFansContributeTableViewCell::FanViews::makeIn(*contentView())) {
    setFrame(frame);
    contentView()->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    layer()->setShadowColor(HexColor(0x8E8E8E));
    layer()->setShadowOffset(CGSizeMake(0, 3));
    layer()->setShadowOpacity(0.5);
    m_views.layout(frame.size.width, frame.size.height);
    // Stands in until the first updateHeadData call, so the cost is not blank before then.
    m_views.cost->setTitle(std::string(kOutsideTheHundred));
}

void VLSendGiftHeadView::updateHeadData(const nlohmann::json& own, int64_t costValue) {
    // Spending and place are tested apart, so one may be −1 while the other shows a number.
    m_views.cost->setTitle(costValue == -1 ? std::string(kOutsideTheHundred)
                                           : VLFansContributeTableViewCell::costText(costValue));
    const int64_t place = ModelReader::integer(own, "ph");
    m_views.place->setText(place == -1 ? std::string(kOutsideTheHundred)
                                       : VLFansContributeTableViewCell::placeText(place));
    m_views.fillPerson(own);
}
