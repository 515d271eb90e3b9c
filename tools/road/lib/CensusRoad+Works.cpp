// The census road among the works: Bo's levels on the square's super stars
// and on his home page, his works there with their dates, counts and
// introductions, his header's place, sign and generation; his newest work's
// counts and his popularity in the play centre; the counts of the 24-hour
// work rank's full list.
#include "CensusRoad.h"

#include "PeopleRoad.h"
#include "RoadControls.h"

#include "base/Tools/GlobalFunctions.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UIScrollView.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/square/PersonHPHeaderView.h"
#include "ui/square/VLConstellationHelper.h"
#include "ui/square/VLSuperStarCell.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLWorkPopularView.h"
#include "ui/works/VLWorkRankTableViewCell.h"

// A missing picture on either side counts as a difference, so two absent badges never agree and a
// true answer also proves that both are there. The callers lean on this: a badge not yet captured
// from the super stars makes a later comparison fail rather than pass.
bool CensusRoad::samePicture(const std::shared_ptr<UIImage>& a, const std::shared_ptr<UIImage>& b) {
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
        return false;
    // Both loops run within a's bounds and still index b, which holds only because unequal sizes
    // have returned already. One differing pixel ends the comparison.
    for (int y = 0; y < a->pixelHeight(); ++y)
        for (int x = 0; x < a->pixelWidth(); ++x)
            if (!(a->pixelAt(x, y) == b->pixelAt(x, y)))
                return false;
    return true;
}

namespace {

using S = RoadSteps;
using P = PeopleRoad;

// Serves twice: its text on the screen tells that the work ranks have opened, and the same words
// pick out the section header whose button leads to the full list.
constexpr const char* kWorkRankList = "24小时作品榜";
// Counted from zero, so this is the third label of the home page's segments; a segment put in
// before it would shift it.
constexpr long kWorksSegment = 2;

std::shared_ptr<UIImage> badgeOf(const VLImageLabel& label) {
    return label.imgView()->image();
}

// The name has to match the label's whole text. The predicate has already found the row to be of
// this type, so the cast can only yield null when no row matched.
std::shared_ptr<VLSuperStarCell> starRow(const std::string& name) {
    return std::dynamic_pointer_cast<VLSuperStarCell>(RoadControls::find([&](const UIView& view) {
        auto* row = dynamic_cast<const VLSuperStarCell*>(&view);
        return row && row->userNameLabel()->text() == name;
    }));
}

// Gives the header only while the name shows inside it, which keeps a header left over from
// another person from passing. It is of no use once the header has turned to its second page,
// where the name is gone.
std::shared_ptr<PersonHPHeaderView> headerOf(const std::string& name) {
    auto header = P::shown<PersonHPHeaderView>();
    return header && RoadControls::withText(name, header.get()) ? header : nullptr;
}

// The title a work row of a list shows.
std::string titleOf(const VLOpusView& work) {
    return work.nameLabel()->titleLabel()->text();
}

// The filter lets through only views that are a Row, which is what makes the static cast below
// valid. With none on the screen the result is empty, and the checks built on it have to treat
// that as a failure themselves.
template <typename Row> std::vector<std::shared_ptr<Row>> shownRows() {
    std::vector<std::shared_ptr<Row>> rows;
    for (const auto& view :
         RoadControls::all([](const UIView& candidate) { return dynamic_cast<const Row*>(&candidate); }))
        rows.push_back(std::static_pointer_cast<Row>(view));
    return rows;
}

// The header's pages are swiped sideways, as a person turns to the second one.
void turnTheHeaderPage() {
    auto header = P::shown<PersonHPHeaderView>();
    if (!header)
        return;
    const CGRect frame = RoadControls::screenFrame(*header);
    const double y = CGRectGetMidY(frame);
    // Goes from right to left at the header's middle height, 20 points in from each edge: a header
    // 320 wide is swiped from x 300 to x 20. The x values come from the width alone, so they suit
    // a header that begins at the screen's left edge.
    platform::TouchDriver().pan({frame.size.width - 20, y}, {20, y}, 0.4, 12);
}

} // namespace

std::string CensusRoad::singerWorks() const {
    // Given as text because the labels carry the number behind a caption: with three works not
    // deleted, the super star's row has to read "作品数：3" and the home page's segment "作品 3".
    return std::to_string(
        m_standIn.number("SELECT COUNT(*) FROM community_works WHERE uid = ? AND deleted = 0", {kSingerUid}));
}

std::string CensusRoad::singersNewestWork() const {
    return standInText("SELECT title FROM community_works WHERE uid = ? AND deleted = 0 ORDER BY created DESC",
                       {kSingerUid})
        .value_or("");
}

bool CensusRoad::workRowsAgree() const {
    // Rows are tied to the tables by their title alone, the only key a row shows. Titles of works
    // not deleted therefore have to be unique in the seeded state, or a row would be held against
    // another work's figures.
    const auto rows = shownRows<OpusTableViewCell>();
    for (const auto& row : rows) {
        const std::string title = titleOf(*row->opusView());
        const int64_t created =
            m_standIn.number("SELECT created FROM community_works WHERE title = ? AND deleted = 0", {title});
        const std::string intro = standInText("SELECT intro FROM community_works WHERE title = ?", {title})
                                      .value_or("");
        // A negative time is turned away before it is made into a date text. An empty introduction
        // is not shown as empty: the cell puts its own placeholder there, so that is what is
        // expected.
        if (created < 0 || row->timeLabel()->text() != TimeAgoString(created) ||
            shownCounters(*row->opusView()->popularView()) != countedFor(title) ||
            row->introLabel()->text() != (intro.empty() ? OpusTableViewCell::kEmptyIntro : intro))
            return false;
    }
    // With no rows the loop finds nothing wrong, so an empty list has to be refused here, or the
    // check would pass before the works have loaded.
    return !rows.empty();
}

// Page two of the header: "place sign generation", the generation the two
// digits of the birthday's year.
bool CensusRoad::headerBaseLineAgrees() const {
    // The page with the name has turned away: the home page is still the singer's.
    auto header = P::shown<PersonHPHeaderView>();
    // Pages count from zero, so 1 is the second. The label and the page control are both asked, so
    // neither alone can pass for a turned page.
    if (!header || !RoadControls::isVisible(*header->baseInfoLabel()) || header->pageControl()->currentPage() != 1)
        return false;
    const auto place = standInText("SELECT address FROM profiles WHERE uid = ?", {kSingerUid});
    const int64_t sign = m_standIn.number("SELECT constellation FROM profiles WHERE uid = ?", {kSingerUid});
    // The four-digit year is cut from its third character on: a birthday of 631152000 seconds is 1
    // January 1990 in UTC, which gives "1990", then "90", and the header has to end in "90后".
    const auto year =
        standInText("SELECT substr(strftime('%Y', birthday, 'unixepoch'), 3) FROM profiles WHERE uid = ?", {kSingerUid});
    return place && year &&
           header->baseInfoLabel()->text() ==
               *place + " " + VLConstellationHelper::convertIntegerToString(sign) + " " + *year + "后";
}

// Leans on the popularity badge that the super stars step stored. Without that step before it
// m_starHot is null, and samePicture then refuses whatever the card shows.
bool CensusRoad::playCentreAgrees() const {
    auto card = P::shown<VLUserInfoTableViewCell>();
    if (!card || card->userNameLabel()->text() != kSinger)
        return false;
    const std::string title = singersNewestWork();
    return shownCounters(*card->popularView()) == countedFor(title) &&
           card->introInfoLabel()->text() ==
               standInText("SELECT intro FROM community_works WHERE title = ?", {title}).value_or("") &&
           samePicture(badgeOf(*card->userHotLevelView()), m_starHot);
}

bool CensusRoad::rankRowsAgree() const {
    const auto rows = shownRows<VLWorkRankTableViewCell>();
    for (const auto& row : rows)
        if (shownCounters(*row->popularView()) != countedFor(row->titleLabel()->text()))
            return false;
    return !rows.empty();
}

// The order carries data: the super stars step stores the badges and the home page step compares
// with them. The header is turned last, since the home page step needs the name that stands on its
// first page. The lambdas hold this object's address, so the road must stay where it was built for
// as long as its driver runs.
void CensusRoad::addHomePageSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back(S::backToTheTabScreen());
    P::addSuperStarSteps(road);
    road.push_back({"the super stars show the singer's levels and works count", [] { return true; },
                    [this] {
                        auto row = starRow(kSinger);
                        if (!row)
                            return false;
                        // The badges are taken anew each time the check runs, so a picture that
                        // arrives late replaces an earlier null. Both have to be there before the
                        // step can pass, which gives the later comparisons something to compare
                        // with.
                        m_starHot = badgeOf(*row->hotLevelLabel());
                        m_starRich = badgeOf(*row->richLevelLabel());
                        return m_starHot && m_starRich &&
                               row->workCountLabel()->text() == "作品数：" + singerWorks();
                    },
                    20, 40, true});
    road.push_back({"open the singer's home page: the levels and works the super stars show",
                    [] { return P::tapRow(kSinger); },
                    [this] {
                        auto header = headerOf(kSinger);
                        auto segments = P::shown<VLSegmentedControl>();
                        return header && segments && samePicture(badgeOf(*header->hotLevelLabel()), m_starHot) &&
                               samePicture(badgeOf(*header->richLevelLabel()), m_starRich) &&
                               segments->labelArr()[kWorksSegment]->text() == "作品 " + singerWorks();
                    },
                    20, 40, true});
    road.push_back({"the singer's works: their dates, counts and introductions", [] { return true; },
                    [this] { return workRowsAgree(); }, 20, 40, true});
    // A swipe while the page still settles from the last one may not turn it: swiped again after a while.
    auto swiped = std::make_shared<double>(-10);
    road.push_back({"turn the header to its second page: place, sign and generation",
                    [swiped] {
                        auto header = P::shown<PersonHPHeaderView>();
                        // Once the second page's label shows, the action is done and swipes no
                        // more; a further swipe could carry the header away from that page.
                        if (header && RoadControls::isVisible(*header->baseInfoLabel()))
                            return true;
                        // The start value of -10 lets the first swipe go at once: at time 0 the
                        // difference is 10, already more than 2. After it, at least two seconds
                        // pass between swipes. The time sits behind a shared pointer so that
                        // copies of the action agree on the last swipe.
                        if (S::now() - *swiped > 2) {
                            turnTheHeaderPage();
                            *swiped = S::now();
                        }
                        return false;
                    },
                    [this] { return headerBaseLineAgrees(); }, 10, 30});
}

void CensusRoad::addWorkCountSteps(std::vector<RoadDriver::Step>& road) {
    road.push_back({"play the singer's newest work: the play centre's counts and popularity",
                    [this] {
                        // Starts on the singer's home page, where the steps before ended, and
                        // looks only among the rows now on the screen. Until the newest work's row
                        // is there, nothing is tapped and the action reports false.
                        const std::string newest = singersNewestWork();
                        for (const auto& row : shownRows<OpusTableViewCell>())
                            if (titleOf(*row->opusView()) == newest)
                                return RoadDriver::tap(RoadControls::reachable(row->opusView()));
                        return false;
                    },
                    [this] { return playCentreAgrees(); }, 30, 60, true});
    road.push_back(P::backToTheTabs("back from the play centre to the tab screen"));
    road.push_back({"open the ranks", [] { return RoadDriver::tap(P::ranksTab()); },
                    [] { return S::reachableText("作品榜") != nullptr; }, 30, 60, true});
    // The tapping stops on the same condition the step checks, so no tap falls on the work ranks
    // once they show.
    road.push_back({"show the work ranks",
                    tapUntil([] { return S::reachableText("作品榜"); },
                             [] { return S::reachableText(kWorkRankList) != nullptr; }),
                    [] { return S::reachableText(kWorkRankList) != nullptr; }, 30, 60, true});
    road.push_back({"open the 24-hour work rank's full list: its counts are the service's",
                    tapUntil(
                        [] {
                            // The button is reached through the header with the right title, since
                            // a "more" button by itself does not tell which list it opens. With no
                            // such header yet, the lookup yields null instead of a control.
                            auto header = std::dynamic_pointer_cast<VLTableViewCellHeader>(
                                RoadControls::find([](const UIView& view) {
                                    auto* header = dynamic_cast<const VLTableViewCellHeader*>(&view);
                                    return header && header->titleLabel()->text() == kWorkRankList;
                                }));
                            // Tapping ends as soon as one rank row exists, whatever it shows;
                            // whether the counts are right is left to the step's own check.
                            return header ? RoadControls::reachable(header->moreBtn()) : nullptr;
                        },
                        [] { return !shownRows<VLWorkRankTableViewCell>().empty(); }),
                    [this] { return rankRowsAgree(); }, 30, 60, true});
    road.push_back(P::backToTheTabs("back from the full list to the tab screen"));
}
