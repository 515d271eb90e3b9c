/*
 * Chooses the texts, tip contents and heights of family post rows by item type. fillTip builds on
 * levelText for type 2 and on activityText for the rest, while rowHeight hands the measuring to
 * the cell class that shows the type.
 */
#include "ui/family/VLFamilyPostTexts.h"

#include "base/model/VLFamilyHomeDynamicInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIImage.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"

std::string VLFamilyPostTexts::levelText(int64_t level) {
    const std::string name = VLFamilyInfo::getFamilyLevelNameWithLevel(level);
    // The prefix is dropped together with a missing name, so no tip ends in a bare "晋升为".
    return name.empty() ? "" : "晋升为" + name;
}

std::string VLFamilyPostTexts::activityText(int64_t actStatus) {
    switch (actStatus) {
    case 1:
        return "加入家族";
    case 2:
        return "退出家族";
    case 3:
        return "被踢出家族";
    case 11:
        return "被提升为长老";
    case 12:
        return "被提升为副族长";
    default:
        return "";
    }
}

void VLFamilyPostTexts::fillTip(VLFamilyHomeDynamicTipMessageCell& cell, const VLFamilyHomeDynamicInfo& post,
                                const std::string& levelImageName) {
    // post.tm is taken as seconds since 1970.
    const NSDate date = NSDate::dateWithTimeIntervalSince1970(static_cast<double>(post.tm));
    // A level-up names the family, other tips the user. Any type but 2 lands in the second branch,
    // so callers sort out post rows with isTipType first.
    if (post.type == 2)
        cell.updateCellWithUserName(post.fname.value_or(""), levelText(post.level), date,
                                    UIImage::imageNamed(levelImageName));
    else
        cell.updateCellWithUserName(post.uname.value_or(""), activityText(post.actStatus), date);
}

double VLFamilyPostTexts::rowHeight(const VLFamilyHomeDynamicInfo& post) {
    const std::string content = post.content.value_or("");
    switch (post.type) {
    case 1:
    case 3:
        return VLFamilyHomeDynamicTableViewCell::getHeightWithContent(content, false);
    case 5:
        // Type 5 is measured by its number of pictures, or with the flag true when it has none;
        // types 1 and 3 pass false.
        if (!post.imageArray.empty())
            return VLFamilyHomeDynamicTableViewCell::getHeightWithContent(
                content, static_cast<int32_t>(post.imageArray.size()));
        return VLFamilyHomeDynamicTableViewCell::getHeightWithContent(content, true);
    case 2:
        return VLFamilyHomeDynamicTipMessageCell::getHeightWithType(
            VLFamilyHomeDynamicTipMessageCell::kLevelUp);
    case 4:
        return VLFamilyHomeDynamicTipMessageCell::getHeightWithType(
            VLFamilyHomeDynamicTipMessageCell::kActivity);
    default:
        return 0;
    }
}
