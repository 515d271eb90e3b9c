/*
 * Checks that table rows filled through their common base class show the same texts as when filled
 * through their own typed method. For each kind of row it compares the texts of fresh cells: one
 * left blank, one filled directly, one filled through the base with a std::any, and one given a
 * record of a foreign type. The texts are gathered by walking the view tree, so the comparison
 * needs no knowledge of a cell's layout.
 */
#include "platform/ui/UiTest.h"

#include "app/Base/VLBaseTableViewCell.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "base/model/VLWorkNearbyInfo.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/square/VLNearbyFriendsTableViewCell.h"
#include "ui/square/VLNearbyWorkTableViewCell.h"
#include "ui/square/VLRegionCell.h"
#include "ui/square/VLSuperStarCell.h"

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every text a row shows, in the order of its view tree.
void collectTexts(const UIView& view, std::vector<std::string>& texts) {
    // Goes parent first, then children in order. Visibility is not looked at, so text in a hidden
    // label counts too. A button's title may turn up again through a label inside it, which does
    // no harm since both sides of a comparison are gathered alike.
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        texts.push_back(label->text());
    if (auto* button = dynamic_cast<const UIButton*>(&view))
        texts.push_back(button->titleForState(UIControlStateNormal));
    for (const auto& child : view.subviews())
        collectTexts(*child, texts);
}

std::vector<std::string> textsOf(const UIView& view) {
    std::vector<std::string> texts;
    collectTexts(view, texts);
    return texts;
}

using RowsThroughTheirBaseTest = UiTest;

// Lists that know their rows only as VLBaseTableViewCell hand a record over as
// std::any: a row of one record shows it as its own fill does, and leaves
// itself as it was for a record of another kind.
TEST_F(RowsThroughTheirBaseTest, aRowFilledThroughTheBaseShowsWhatItsOwnFillShows) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VLBaseTableViewCell>()> make;
        std::function<void(VLBaseTableViewCell&)> ownFill;
        std::any record;
    };
    const auto person = VLPeopleNearbyInfo::initWithDict({{"uid", 10002}, {"nick", "Bo"}, {"distance", 300}});
    const auto work =
        VLWorkNearbyInfo::initWithDict({{"wid", "5"}, {"wname", "月亮"}, {"uname", "Bo"}, {"distance", 90}});
    const auto star = VLSuperStarInfo::initWithDict({{"uid", 10003}, {"USER_NAME", "Cy"}, {"fans", 12}});
    const std::vector<std::string> regions = {"北京", "上海", "广州"};
    // std::any keeps the exact type without its const, so regions travels as a
    // std::vector<std::string>. The static_casts hold because ownFill is given only cells from the
    // make of the same entry.
    const Case cases[] = {
        {"person near by",
         [] { return std::make_shared<VLNearbyFriendsTableViewCell>(UITableViewCellStyle::Default, "p"); },
         [&](VLBaseTableViewCell& cell) {
             static_cast<VLNearbyFriendsTableViewCell&>(cell).updateCellWithData(person);
         },
         person},
        {"work near by",
         [] { return std::make_shared<VLNearbyWorkTableViewCell>(UITableViewCellStyle::Default, "w"); },
         [&](VLBaseTableViewCell& cell) {
             static_cast<VLNearbyWorkTableViewCell&>(cell).updateCellWithData(work);
         },
         work},
        {"super star", [] { return std::make_shared<VLSuperStarCell>(UITableViewCellStyle::Default, "s"); },
         [&](VLBaseTableViewCell& cell) { static_cast<VLSuperStarCell&>(cell).updateCellWithData(star); },
         star},
        {"regions", [] { return std::make_shared<VLRegionCell>(UITableViewCellStyle::Default, "r"); },
         [&](VLBaseTableViewCell& cell) { static_cast<VLRegionCell&>(cell).updateCellWithData(regions); },
         regions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto blank = c.make();
        auto own = c.make();
        c.ownFill(*own);
        auto throughBase = c.make();
        throughBase->updateCellWithData(c.record);
        // Without this check a fill that did nothing would pass the next comparison, as two blank
        // rows are equal.
        EXPECT_NE(textsOf(*own), textsOf(*blank)) << "the record shows";
        EXPECT_EQ(textsOf(*throughBase), textsOf(*own));
        auto other = c.make();
        // A string matches none of the four record types, so the cell has to notice the mismatch
        // and stay blank, not throw or show part of a record.
        other->updateCellWithData(std::any(std::string("no record")));
        EXPECT_EQ(textsOf(*other), textsOf(*blank));
    }
}

} // namespace
