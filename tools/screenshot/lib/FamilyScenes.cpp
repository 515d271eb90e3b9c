#include "FamilyScenes.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/OpusInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyDynamicCommentInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/family/VLFamilyArchievementTableViewCell.h"
#include "ui/family/VLFamilyHomeContributionTableViewCell.h"
#include "ui/family/VLFamilyHomeContributionViewController.h"
#include "ui/family/VLFamilyHomeDynamicTableViewCell.h"
#include "ui/family/VLFamilyHomeDynamicTipMessageCell.h"
#include "ui/family/VLFamilyHomeHeaderViewCell.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"
#include "ui/family/VLFamilyHomeOpusTableViewCell.h"
#include "ui/family/VLFamilyRankTableViewCell.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/works/WorksNeighbours.h"

#include <memory>
#include <string>

namespace {

// Both the model in starRiver and the cached picture in buildHeader use this address, so the
// header finds its image.
const char* const kFamilyPicture = "http://image.lyrano.test/family/star-river.jpg";

// Caches a picture generated from the seed under the address. Call it before the cell that shows
// the address is drawn; the size should suit the place where it appears.
void storeFamilyPicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

void installFamilyNeighbours() {
    // Clears what an earlier scene installed. It must stay ahead of the installs, and scenes that
    // need more neighbours add them after this function.
    VLNeighbours::shared().resetForTesting();
    FamilyNeighbours::install();
    WorksNeighbours::install();
}

double widthOf(UIWindow& window) {
    return window.bounds().size.width;
}

std::shared_ptr<VLFamilyInfo> starRiver() {
    auto family = std::make_shared<VLFamilyInfo>();
    family->fid = 10086;
    family->fname = "星河合唱团";
    family->fpic = kFamilyPicture;
    family->fbadge = "星河";
    family->levelnick = "部落";
    family->membercnt = 128;
    family->workcnt = 3456;
    family->wealthcnt = 98000;
    // The founding date moves with the clock, 400 days back, so the family's age is the same in
    // every run.
    family->createTm = static_cast<int64_t>(NSDate::now()) - 400 * 86400;
    family->intro = "我们是一群热爱唱歌的朋友，每周五晚上一起开黑合唱。欢迎新朋友加入，一起把歌唱好！";
    return family;
}

// The family home's first row over the holder's dark header picture, on one of its pages.
void buildHeader(UIWindow& window, long page) {
    installFamilyNeighbours();
    storeFamilyPicture(kFamilyPicture, 160, 160, 11);
    window.setBackgroundColor(UIColor::colorWithRed(0.28, 0.22, 0.3, 1));
    auto cell = std::make_shared<VLFamilyHomeHeaderViewCell>(UITableViewCellStyle::Default,
                                                             "familyHomeTableViewHeaderId");
    cell->setFrame(CGRectMake(0, 40, widthOf(window), VLFamilyHomeHeaderViewCell::kHeight));
    cell->updateCellWithData(starRiver());
    // Shows the edit button, which makes this the header as the leader sees it.
    cell->setFamilyEditButtonHidden(false);
    window.addSubview(cell);
    // Laid out before scrolling, so that the pages have their widths and places when the offset is
    // set.
    cell->layoutIfNeeded();
    // Pages are as wide as the window: page 2 in a window 320 wide lies at offset 640.
    cell->headerScrollView()->setContentOffset(CGPointMake(widthOf(window) * static_cast<double>(page), 0));
}

// Builds the address from a kind and an index, so member 3 gets "member3.jpg". Different kinds
// keep equal indexes from sharing a cache entry.
std::string picture(const std::string& kind, int index) {
    return "http://image.lyrano.test/family-scene/" + kind + std::to_string(index) + ".jpg";
}

// Rows stand one under another from the top of a pale page, as in the family home's table.
void stack(UIWindow& window, const std::vector<std::pair<std::shared_ptr<UIView>, double>>& rows) {
    window.setBackgroundColor(UIColor::colorWithRed(0.96, 0.95, 0.93, 1));
    // Each row starts where the one before ends: heights of 100 and 60 put the first at 20, the
    // second at 120 and a third at 180. The caller supplies the heights, and one that does not
    // match its cell leaves a gap or an overlap.
    double y = 20;
    for (const auto& [row, height] : rows) {
        row->setFrame(CGRectMake(0, y, widthOf(window), height));
        window.addSubview(row);
        // The frame must be set first, since the layout depends on the width given there.
        row->layoutIfNeeded();
        y += height;
    }
}

// Seven names for the seven families of the grid; the loop in buildTileGrid must not run past
// them. Their lengths differ, to show short and long captions.
const char* const kFamilyNames[] = {"星河合唱团", "晨光",       "山海之间", "夜莺",
                                    "追风少年",   "南方有乔木", "北极星"};

void buildTileGrid(UIWindow& window, int32_t style) {
    installFamilyNeighbours();
    std::vector<std::shared_ptr<VLFamilyInfo>> families;
    // Makes seven families whatever the style, enough for the largest grid described here, that of
    // six tiles.
    for (int i = 0; i < 7; ++i) {
        auto family = std::make_shared<VLFamilyInfo>();
        family->fname = kFamilyNames[i];
        family->fpic = picture("family", i);
        storeFamilyPicture(*family->fpic, 200, 200, 20 + static_cast<uint32_t>(i));
        families.push_back(family);
    }
    // A second row of the same style with fewer families than tiles shows its empty places.
    auto full = std::make_shared<VLFamilyRankTableViewCell>(style, "grid");
    full->updateWithData(families);
    auto partial = std::make_shared<VLFamilyRankTableViewCell>(style, "grid");
    // Takes two families from the middle, whose pictures are already cached by the loop above.
    partial->updateWithData({families[2], families[3]});
    // The height depends on the style alone, so the half-empty row is as tall as the full one.
    const double height = VLFamilyRankTableViewCell::heightForStyle(style);
    stack(window, {{full, height}, {partial, height}});
}

std::shared_ptr<UserInfo> member(int64_t uid, const std::string& name, int64_t role, int64_t hot,
                                 int64_t rich) {
    auto user = std::make_shared<UserInfo>();
    user->uid = uid;
    user->name = name;
    user->familyrole = role;
    user->hotLevel = hot;
    user->richLevel = rich;
    // The uid also names the picture and seeds it, so members with different uids get different
    // faces. It has to fit an int.
    user->pic = picture("member", static_cast<int>(uid));
    storeFamilyPicture(*user->pic, 96, 96, static_cast<uint32_t>(uid));
    return user;
}

void buildMembers(UIWindow& window) {
    installFamilyNeighbours();
    std::vector<std::pair<std::shared_ptr<UIView>, double>> rows;
    // One member for each role, the last with a name long enough to test how the row deals with
    // lack of space.
    for (const auto& user :
         {member(1, "族长大人", 1, 23, 41), member(2, "副族长 Mira", 2, 15, 12),
          member(3, "长老小陶", 3, 8, 6), member(4, "普通成员一个名字很长很长很长", 10, 2, 1)}) {
        auto cell = std::make_shared<VLFamilyHomeMemberTableViewCell>(UITableViewCellStyle::Default,
                                                                      "familyHomeTableViewCellId");
        cell->setSeparatorLineHidden(false);
        cell->updateCellWithMember(user, 1);
        rows.push_back({cell, VLFamilyHomeMemberTableViewCell::kHeight});
    }
    stack(window, rows);
}

// Answers YES: the rows show the recommend button as the leader sees it.
class LeaderView : public VLFamilyHomeOpusTableViewCellDelegate {
public:
    bool canRecHomeOpus() override { return true; }
};

void buildWorks(UIWindow& window) {
    installFamilyNeighbours();
    // Static, so the delegate is still there when the rows are drawn or asked again after this
    // function has returned, whether or not the cell keeps it alive.
    static auto leader = std::make_shared<LeaderView>();
    std::vector<std::pair<std::shared_ptr<UIView>, double>> rows;
    // The first work has a long introduction and is still to be recommended (status 0); the second
    // has none and is already recommended (status 1).
    const struct {
        const char* singer;
        const char* title;
        const char* intro;
        int64_t status;
    } works[] = {{"Lyra", "夜空中最亮的星",
                  "第一次在家族里唱歌，紧张得不行，大家多多指教！副歌那段我练了好久，希望你们喜欢。", 0},
                 {"夏夜", "平凡之路", "", 1}};
    int index = 0;
    for (const auto& w : works) {
        auto work = std::make_shared<OpusInfo>();
        work->kid = 5000 + index;
        work->uid = 10000 + index;
        work->uname = w.singer;
        work->title = w.title;
        work->intro = w.intro;
        work->status = w.status;
        // Two hours ago for the first work and three for the second.
        work->tm = static_cast<int64_t>(NSDate::now()) - 3600 * (index + 2);
        work->userpic = picture("singer", index);
        storeFamilyPicture(*work->userpic, 96, 96, 40 + static_cast<uint32_t>(index));
        auto cell = std::make_shared<VLFamilyHomeOpusTableViewCell>(UITableViewCellStyle::Default,
                                                                    "familyHomeOpusTableViewCellId");
        cell->setDelegate(leader);
        cell->updateCellWithData(work);
        // The height is worked out from the same work the cell shows, as the introduction changes
        // it, with 20 points added as space below.
        rows.push_back({cell, VLFamilyHomeOpusTableViewCell::heightForHomeOpusWithOpusData(*work) + 20});
        ++index;
    }
    stack(window, rows);
}

// The same flag goes to the cell and to its height. If they differed, the leader's dividend part
// would be cut off or leave an empty strip.
void buildAchievement(UIWindow& window, bool leader) {
    installFamilyNeighbours();
    auto cell = std::make_shared<VLFamilyArchievementTableViewCell>(UITableViewCellStyle::Default,
                                                                    "familyHomeArchievementTableViewCellId");
    cell->updateCellWithData(nlohmann::json{
        {"nick", "部落"}, {"leave", 3200}, {"nextnick", "贵族"}, {"totalleave", 8000}, {"level", 3}});
    cell->setQc(12800, 560, leader);
    stack(window, {{cell, VLFamilyArchievementTableViewCell::heightForCell(leader)}});
}

void buildTips(UIWindow& window) {
    installFamilyNeighbours();
    const NSDate now = NSDate::date();
    auto levelUp = std::make_shared<VLFamilyHomeDynamicTipMessageCell>(UITableViewCellStyle::Default,
                                                                       "familyHomeDynamicMsgTableViewCellId");
    levelUp->setSeparatorLineHidden(false);
    // Both the level's name and its badge use level 4, so text and picture agree; change them
    // together. The time is two hours back.
    levelUp->updateCellWithUserName("星河合唱团", "晋升为" + VLFamilyInfo::getFamilyLevelNameWithLevel(4),
                                    NSDate::dateWithTimeIntervalSince1970(now.timeIntervalSince1970() - 7200),
                                    imageFromCacheWithName("family_level_4"));
    auto joined = std::make_shared<VLFamilyHomeDynamicTipMessageCell>(UITableViewCellStyle::Default,
                                                                      "familyHomeDynamicMsgTableViewCellId");
    joined->setSeparatorLineHidden(false);
    joined->updateCellWithUserName("夏夜 Summer", "被提升为副族长", now);
    // Type 1 is the height for the tip with a badge picture, type 0 for the one with text alone.
    stack(window, {{levelUp, VLFamilyHomeDynamicTipMessageCell::getHeightWithType(1)},
                   {joined, VLFamilyHomeDynamicTipMessageCell::getHeightWithType(0)}});
}

// The number of pictures decides nearly everything: the avatar, the comment count, the picture
// sizes and the row's height. The height goes out through the pointer, which must not be null.
std::shared_ptr<VLFamilyHomeDynamicTableViewCell> postRow(int pictures, const std::string& text, bool admin,
                                                          double* height) {
    VLFamilyHomeDynamicTableViewCell::Post post;
    post.avatarUrl = picture("author", pictures);
    storeFamilyPicture(post.avatarUrl, 96, 96, 60 + static_cast<uint32_t>(pictures));
    post.userName = "夏夜 Summer";
    post.content = text;
    // The post with nine pictures gets 12345 comments to show the shortened form 1.2万; the others
    // show a plain 3.
    post.commentCount = pictures == 9 ? 12345 : 3;
    post.isMine = true;
    post.isAdmin = admin;
    // An administrator's post is also pinned, so one flag switches both.
    post.isTop = admin;
    post.date = static_cast<int64_t>(NSDate::now()) - 600;
    for (int i = 0; i < pictures; ++i) {
        // The address carries the number of pictures as well as the index, as in "post4-2_s.jpg".
        // Without it the wide picture of the one-picture post would share a cache entry with the
        // square ones.
        post.imageArray.push_back("http://image.lyrano.test/family-scene/post" + std::to_string(pictures) +
                                  "-" + std::to_string(i) + "_s.jpg");
        // A single picture is 320 by 200, so that the row can follow its shape; several are
        // squares of 160.
        storeFamilyPicture(post.imageArray.back(), pictures == 1 ? 320 : 160, pictures == 1 ? 200 : 160,
                           80 + static_cast<uint32_t>(i));
    }
    auto cell = std::make_shared<VLFamilyHomeDynamicTableViewCell>(UITableViewCellStyle::Default, "post");
    cell->setSeparatorLineHidden(false);
    cell->updateCellWithAvatarUrl(post);
    *height = VLFamilyHomeDynamicTableViewCell::getHeightWithContent(text, pictures);
    return cell;
}

void buildPosts(UIWindow& window, int pictures) {
    installFamilyNeighbours();
    double height = 0;
    // The face code in brackets is part of the text, and the same text is used for the row's
    // height. The post with four pictures is the one seen as an administrator.
    auto cell = postRow(pictures, "周末的家族聚会合影[微笑]，大家唱得太开心了！下次还要一起来。",
                        pictures == 4, &height);
    stack(window, {{cell, height}});
}

void buildPostWithComments(UIWindow& window) {
    installFamilyNeighbours();
    double postHeight = 0;
    // No pictures here, so the post's height comes from its text.
    auto post = postRow(0, "今晚八点家族合唱，谁来？", true, &postHeight);
    std::vector<std::pair<std::shared_ptr<UIView>, double>> rows{{post, postHeight}};
    const struct {
        const char* name;
        int64_t tuid;
        const char* target;
        const char* text;
    } comments[] = {{"Mira", 0, "", "我来！已经准备好嗓子了[微笑]"},
                    {"Lyra", 2, "Mira", "那我唱和声，咱们提前对一下词吧，别到时候又串了。"}};
    int index = 0;
    for (const auto& c : comments) {
        auto comment = std::make_shared<VLFamilyDynamicCommentInfo>();
        comment->uname = c.name;
        comment->tuid = c.tuid;
        comment->tuname = c.target;
        comment->content = c.text;
        comment->upic = picture("commenter", index);
        storeFamilyPicture(*comment->upic, 96, 96, 90 + static_cast<uint32_t>(index));
        // Five minutes ago for the first comment and ten for the second.
        comment->tm = static_cast<int64_t>(NSDate::now()) - 300 * (index + 1);
        auto cell =
            std::make_shared<VLFamilyHomeDynamicTableViewCell>(UITableViewCellStyle::Default, "comment");
        cell->updateCellWithData(comment);
        // Measured from the same text the cell was given, so that a comment that wraps gets the
        // room it needs.
        rows.push_back({cell, VLFamilyHomeDynamicTableViewCell::getCommentHeightWithContent(c.text)});
        ++index;
    }
    stack(window, rows);
}

// One stand-in for the scenes of a run, on ports the system picks.
devservice::LocalStandIn& familyStandIn() {
    // Created on first use and deliberately not deleted, so it serves until the process ends and
    // no destructor runs at exit.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

// The contributions row of the seeded family "星河", as the stand-in ranks its
// members, with the users folder's titles installed as the app does.
void buildContributions(UIWindow& window) {
    installFamilyNeighbours();
    // Has to follow installFamilyNeighbours, whose reset would remove it.
    SquareNeighbours::install();
    // Without a running service there is nothing to rank, and the window is left empty.
    if (!familyStandIn().started())
        return;
    auto& service = familyStandIn().service();
    // The profile is replaced before the HTTP manager is reset, and the client's settings follow,
    // all ahead of the cell. Created earlier, the cell could send its request with the old
    // settings. These changes are process-wide and are not undone here.
    ServiceProfile::setCurrent(ServiceProfile::fromFile(service.effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    std::map<std::string, std::string> resolve;
    for (const auto& [host, address] : service.effectiveProfile().json()["resolve"].items())
        resolve[host] = address;
    platform::HttpClient::shared().setResolveMap(resolve);
    platform::HttpClient::shared().setCaBundle(service.caPemPath());
    auto cell = std::make_shared<VLFamilyHomeContributionTableViewCell>(
        UITableViewCellStyle::Default, "familyHomeContributionTableViewCellId", 1);
    stack(window, {{cell, VLFamilyHomeContributionViewController::contentHeight()}});
    // A reference into the cell's controller; it stays valid because both cell and window outlive
    // the waits below.
    const auto& list = *cell->familyContributionVC();
    // Ends with the first points received or after 20 seconds. The second wait has a condition
    // that is never true, so it runs its full 1.5 seconds and gives the pictures time to arrive.
    platform::RunLoop::main().runUntil([&] { return !list.pointList().empty(); }, 20);
    // The members' pictures come from the stand-in's picture host.
    platform::RunLoop::main().runUntil([] { return false; }, 1.5);
}

} // namespace

// Lists the scenes without building any: the lambdas and functions run when a scene is drawn. The
// numbers passed are the header's page, the grid's style or the count of pictures in a post, and
// names must stay distinct to tell the pictures apart.
std::vector<ScreenshotScenes::Scene> familyScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    scenes.push_back(
        {"family-header-picture",
         "the family home's header, first page: picture, name, id, level, badge and the leader's "
         "edit button",
         [](UIWindow& window) { buildHeader(window, 0); }});
    scenes.push_back({"family-header-counters", "the family home's header, second page: the four counters",
                      [](UIWindow& window) { buildHeader(window, 1); }});
    scenes.push_back({"family-header-intro", "the family home's header, third page: the introduction",
                      [](UIWindow& window) { buildHeader(window, 2); }});
    scenes.push_back({"family-grid-five",
                      "the tile grid of one large and four small families, full and with two",
                      [](UIWindow& window) { buildTileGrid(window, 0); }});
    scenes.push_back({"family-grid-three", "the tile grid of the day's three top families with their badges",
                      [](UIWindow& window) { buildTileGrid(window, 1); }});
    scenes.push_back({"family-grid-six", "the tile grid of six families in two rows, full and with two",
                      [](UIWindow& window) { buildTileGrid(window, 2); }});
    scenes.push_back(
        {"family-members", "member rows of each role as the leader sees them, with 管理", buildMembers});
    scenes.push_back({"family-works", "works rows as the leader sees them: one to recommend, one recommended",
                      buildWorks});
    scenes.push_back({"family-achievement-leader", "the achievement card with the leader's dividend part",
                      [](UIWindow& window) { buildAchievement(window, true); }});
    scenes.push_back({"family-achievement-member", "the achievement card as a member sees it",
                      [](UIWindow& window) { buildAchievement(window, false); }});
    scenes.push_back(
        {"family-contributions", "the seven-day contribution lists of a seeded family", buildContributions});
    scenes.push_back({"family-tips", "a level-up and a member's activity among the posts", buildTips});
    scenes.push_back({"family-post-one", "a post with one picture sized to its shape",
                      [](UIWindow& window) { buildPosts(window, 1); }});
    scenes.push_back({"family-post-four", "a pinned post with four pictures as an administrator sees it",
                      [](UIWindow& window) { buildPosts(window, 4); }});
    scenes.push_back({"family-post-nine", "a post with nine pictures and 1.2万 comments",
                      [](UIWindow& window) { buildPosts(window, 9); }});
    scenes.push_back({"family-comments", "a post with two comments, one a reply", buildPostWithComments});
    return scenes;
}
