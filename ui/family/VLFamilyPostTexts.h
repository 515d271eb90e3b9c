#pragma once

#include <cstdint>
#include <string>

class VLFamilyHomeDynamicInfo;
class VLFamilyHomeDynamicTipMessageCell;

// What the family's post lists show of an item the same way on the home and
// over the comments: the texts of level-ups and membership events, the tip
// rows and the row heights by item type.
class VLFamilyPostTexts {
public:
    static constexpr const char* kShareTitle = "发布了一首新作品";

    // "晋升为" and the level's name; empty for a level without a name.
    static std::string levelText(int64_t level);
    // The text of a membership event; empty for an unknown one.
    static std::string activityText(int64_t actStatus);
    // Types 2 and 4 show as tips; the others as post rows.
    static bool isTipType(int64_t type) { return type == 2 || type == 4; }
    // Fills a tip row; a level-up shows the named picture.
    static void fillTip(VLFamilyHomeDynamicTipMessageCell& cell, const VLFamilyHomeDynamicInfo& post,
                        const std::string& levelImageName);
    // The row height of an item; 0 for a type nothing shows.
    static double rowHeight(const VLFamilyHomeDynamicInfo& post);
};
