/*
 * Fills an offscreen window for each works and shake scene and lists those builders under their
 * names in worksScenes(). Some builders lay cells and summaries straight on the window and stack
 * them by a running y; the others push a whole screen through pushWorksScreen(). Sample works come
 * from sceneWork(), which puts the picture in the shared image cache before it hands out the
 * address. The shake builders are layered: the parted and card scenes start from the idle screen
 * and the tip scene from the card, with the main run loop's clock moved on between the steps.
 */
#include "WorksScenes.h"

#include "app/Base/BaseViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/model/OpusBaseInfo.h"
#include "devservice/content/PictureWriter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLHotWorkContentItem.h"
#include "ui/works/VLHotWorkSpecialTableViewCell.h"
#include "ui/works/VLHotWorkTableViewCell.h"
#include "ui/works/VLOpusView.h"
#include "ui/works/VLShakeOpusView.h"
#include "ui/works/VLShakeViewController.h"
#include "ui/works/VLWorkPublicViewController.h"
#include "ui/works/VLWorkRankTableViewCell.h"

#include <memory>
#include <string>

namespace {

// Encodes a generated picture as JPEG, decodes it again and stores both forms in the cache. The
// address is the key, so it has to be the same string that the view is given later.
void storeWorksPicture(const std::string& address, int width, int height, uint32_t seed) {
    std::string bytes = content::PictureWriter::jpeg(width, height, seed);
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
}

// The index is not wrapped here, while the texts in sceneWork() are: index 7 would repeat the
// first title but have an address of its own.
std::string pictureAddress(int index) {
    return "http://image.lyrano.test/pic/scene-work-" + std::to_string(index) + ".jpg";
}

// The pointers refer to string literals, so a row stays valid for the whole run. An empty badge is
// copied as an empty string and not left unset.
struct SceneWork {
    const char* title;
    const char* singer;
    const char* badge;
    bool video;
};

const SceneWork kWorks[] = {{"月亮代表我的心", "夏夜 Summer", "精选", false},
                            {"Moon River", "Lyra", "", true},
                            {"小幸运", "Bo", "新人", true},
                            {"后来", "Cai", "", false},
                            {"晴天 (Live)", "Dee", "热门推荐", false},
                            {"Blue Sky", "Eli", "", true},
                            {"稻香", "Fay", "", false}};

// Makes a new object on each call, so a caller may change its copy without touching the table. The
// index must not be negative. The counts are derived from it: index 4 gives tjz 4940, playCnt
// 24691, giftCnt 48, transCnt 7 and commCnt 2100. tjz falls by 1234 a step and would drop below
// zero from index 9.
std::shared_ptr<OpusBaseInfo> sceneWork(int index) {
    const SceneWork& w = kWorks[index % std::size(kWorks)];
    auto info = std::make_shared<OpusBaseInfo>();
    info->wid = 5001 + index;
    info->title = w.title;
    info->username = w.singer;
    info->badge = w.badge;
    info->isVideo = w.video;
    info->workImageUrl = pictureAddress(index);
    info->tjz = 9876 - index * 1234;
    info->playCnt = 123456 / (index + 1);
    info->giftCnt = 12 * index;
    info->transCnt = 3 + index;
    info->commCnt = 10500 / (index + 1);
    // Wide, tall and square pictures in turn.
    const int width = index % 3 == 0 ? 400 : 200, height = index % 3 == 1 ? 400 : 200;
    // Stored before the work is returned, so the picture is in the cache by the time a view is
    // given its address. Index 0 is 400 by 200, index 1 is 200 by 400 and index 2 is 200 by 200.
    storeWorksPicture(*info->workImageUrl, width, height, static_cast<uint32_t>(60 + index));
    return info;
}

// Four summaries of height 70 stand 90 apart, at y 40, 130, 220 and 310, which leaves 20 points of
// background between them.
void buildOpusViews(UIWindow& window) {
    window.setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    const double width = window.bounds().size.width;
    double y = 40;
    for (int32_t style : {VLOpusView::kStyleSinger, VLOpusView::kStyleCounters})
        for (int index : {0, 1}) {
            auto view = std::make_shared<VLOpusView>(CGRectMake(10, y, width - 20, 70), style);
            auto work = sceneWork(index);
            // One dictionary serves both styles, so it names the title, the picture and the singer
            // under several keys. "title" is percent-encoded, while "opusname" is plain text.
            // "ismv" takes the loop's index, which marks the second view of each style as a video.
            view->updateWithData({{"title", "%E6%9C%88%E5%85%89%20Moonlight"},
                                  {"pic", *work->workImageUrl},
                                  {"play", 123456},
                                  {"gift", 88},
                                  {"trans", 10500},
                                  {"comment", 9999},
                                  {"opusname", *work->title},
                                  {"username", *work->username},
                                  {"opusImageUrl", *work->workImageUrl},
                                  {"ismv", index}});
            window.addSubview(view);
            y += 90;
        }
}

void buildTiles(UIWindow& window) {
    window.setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    auto first = std::make_shared<VLHotWorkSpecialTableViewCell>(UITableViewCellStyle::Default, "special");
    first->setFrame(
        CGRectMake(0, 20, window.bounds().size.width, VLHotWorkSpecialTableViewCell::cellHeight()));
    first->leftHotWorkItem()->setContent(sceneWork(0), 0, 0, true);
    first->rightHotWorkItem()->setContent(sceneWork(1), 1, 0, true);
    window.addSubview(first);
    auto row = std::make_shared<VLHotWorkTableViewCell>(UITableViewCellStyle::Default, "common");
    // The second row starts at the bottom edge of the first, so the first row's frame has to be
    // set before this line.
    row->setFrame(CGRectMake(0, CGRectGetMaxY(first->frame()), window.bounds().size.width,
                             VLHotWorkTableViewCell::cellHeight()));
    row->leftHotWorkItem()->setContent(sceneWork(2), 2, 0, true);
    row->midHotWorkItem()->setContent(sceneWork(3), 3, 0, true);
    row->rightHotWorkItem()->setContent(sceneWork(4), 4, 0, true);
    window.addSubview(row);
}

void buildHomeRows(UIWindow& window) {
    const double width = window.bounds().size.width;
    // The rows differ in form as well as in content: the first gives "tm" as a string, the second
    // as a number, and the second leaves out "gift", "trans", "comment" and "intro". The row's
    // update therefore meets both kinds of time and missing keys.
    const nlohmann::json rows[] = {
        {{"title", "%E6%99%B4%E5%A4%A9"},
         {"pic", pictureAddress(0)},
         {"play", 23456},
         {"gift", 12},
         {"trans", 3},
         {"comment", 45},
         {"intro", "%E7%AC%AC%E4%B8%80%E6%AC%A1%E5%94%B1%E8%BF%99%E9%A6%96%E6%AD%8C%EF%BC%8C%E5%B8%8C%E6%9C%"
                   "9B%E5%A4%A7"
                   "%E5%AE%B6%E5%96%9C%E6%AC%A2%E3%80%82%E8%B0%A2%E8%B0%A2%E6%AF%8F%E4%B8%80%E4%BD%8D%E5%90%"
                   "AC%E4%BC%97"
                   "%EF%BC%81"},
         {"tm", "1418200000000"}},
        {{"title", "Moon%20River"},
         {"pic", pictureAddress(1)},
         {"play", 7},
         {"ismv", 1},
         {"tm", 1418600000000}},
    };
    // Called for the side effect alone: the works are dropped, but their pictures are now cached
    // under the addresses used in the rows above.
    sceneWork(0);
    sceneWork(1);
    double y = 20;
    for (long i = 0; i < 2; ++i) {
        auto row = std::make_shared<OpusTableViewCell>(UITableViewCellStyle::Default, "opus");
        // The update comes before the height, because the height is measured from the text that
        // the introduction label holds afterwards. The 2 and the loop's bound both stand for the
        // length of rows and have to change with it.
        row->updateUIWithData(rows[i], i, 2);
        const double height = OpusTableViewCell::introHeight(row->introLabel()->text()) + 115;
        row->setFrame(CGRectMake(0, y, width, height));
        window.addSubview(row);
        y += height;
    }
}

void buildRankRows(UIWindow& window) {
    double y = 20;
    // Places count from 1 and sample works from 0, hence the place - 1 below.
    for (int64_t place = 1; place <= 4; ++place) {
        auto row = std::make_shared<VLWorkRankTableViewCell>(UITableViewCellStyle::Default, "rank");
        row->setFrame(CGRectMake(0, y, window.bounds().size.width, VLWorkRankTableViewCell::kHeight));
        auto work = sceneWork(static_cast<int>(place - 1));
        if (place == 3)
            work->username = "一个名字特别特别长的歌手";
        row->updateContentWithOpusBaseInfo(work, place, 4);
        window.addSubview(row);
        y += VLWorkRankTableViewCell::kHeight;
    }
}

// A screen pushed over a plain base screen, as the app's navigation shows it.
void pushWorksScreen(UIWindow& window, const std::shared_ptr<UIViewController>& screen) {
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    // The screen is pushed without animation, so it is in place at once and no time has to pass
    // before the frame is drawn.
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
}

// The cast is unchecked: it holds as long as the main run loop was given a virtual clock, which
// the caller of a builder must have arranged.
void advanceWorks(double seconds) {
    static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock()).advance(seconds);
}

// The public grid with its list from the scene instead of the service.
class SceneWorkList : public VLWorkPublicViewController {
public:
    SceneWorkList() : VLWorkPublicViewController(6, 13, "霸主区") {}
    // Answers within the call itself, so the grid has its works without a wait. Seven works fill
    // the two large tiles, one full row of three and a last row of two.
    void fetchWorkList() override {
        std::vector<std::shared_ptr<OpusBaseInfo>> list;
        for (int i = 0; i < 7; ++i)
            list.push_back(sceneWork(i));
        showWorkList(list);
    }
};

void buildPublicGrid(UIWindow& window) {
    pushWorksScreen(window, std::make_shared<SceneWorkList>());
}

// The shake screen answered by the scene: a work whose media never comes,
// so the card shows its first count.
class SceneShake : public VLShakeViewController {
protected:
    void fetchRadomWork() override {
        // The picture is cached before the answer is delivered, under the same address that "wi"
        // carries below.
        storeWorksPicture("http://image.lyrano.test/pic/shake-work.jpg", 200, 200, 77);
        randomWorkArrived({{"status", 0},
                           {"msg",
                            {{"wid", 5006},
                             {"wn", "月光下的凤尾竹 Moonlight"},
                             {"un", "夏夜 Summer"},
                             {"wi", "http://image.lyrano.test/pic/shake-work.jpg"},
                             {"wpalyurl", "http://media.lyrano.test/works/none.m4a"}}}});
    }
};

std::shared_ptr<SceneShake> buildShake(UIWindow& window) {
    // The shared neighbours outlive a scene, so they are reset before the screen is made;
    // otherwise state from an earlier scene could show up in this one.
    VLNeighbours::shared().resetForTesting();
    auto screen = std::make_shared<SceneShake>();
    pushWorksScreen(window, screen);
    return screen;
}

void buildShakeParted(UIWindow& window) {
    auto screen = buildShake(window);
    screen->shake();
    // Stops the clock 0.35 seconds into the shake, while the halves are still apart.
    advanceWorks(0.35);
}

std::shared_ptr<SceneShake> buildShakeCard(UIWindow& window) {
    auto screen = buildShake(window);
    screen->shake();
    // The clock moves 1.4 seconds in all. The second step is separate, so its 0.35 seconds count
    // from the state in which the first step leaves the screen.
    advanceWorks(1.05);
    advanceWorks(0.35);
    return screen;
}

void buildShakeTip(UIWindow& window) {
    auto screen = buildShakeCard(window);
    // The excerpt's end is called directly instead of waited for. The card must already exist,
    // since opusView() is dereferenced here, which is why this scene starts from buildShakeCard().
    screen->opusView()->stopPlay();
    screen->finishPlayShakeOpus();
}

} // namespace

// The name is what the command line selects a scene by, and the description is the text shown next
// to it in the list.
std::vector<ScreenshotScenes::Scene> worksScenes() {
    std::vector<ScreenshotScenes::Scene> scenes;
    scenes.push_back({"works-opus-views",
                      "work summaries: two with the singer (style 0), two with the counters (style 1), the "
                      "second of each with the video mark",
                      buildOpusViews});
    scenes.push_back(
        {"works-tiles",
         "a first row of two tiles and a row of three, with badges and video marks over wide, tall "
         "and square pictures",
         buildTiles});
    scenes.push_back({"works-home-rows",
                      "home-page work rows on the time-line: an introduction over two lines, then the empty "
                      "introduction's text in the last row",
                      buildHomeRows});
    scenes.push_back({"works-rank-rows",
                      "rank rows 1 to 4 with their colours, a long name cut before the hot value",
                      buildRankRows});
    scenes.push_back(
        {"works-public-grid",
         "the public works grid of a region: two large tiles, then rows of three, badges and video "
         "marks",
         buildPublicGrid});
    // The lambda drops the returned screen; the window's navigation controller keeps it alive.
    scenes.push_back({"shake-idle", "the shake screen before any shake: the picture's halves closed",
                      [](UIWindow& window) { buildShake(window); }});
    scenes.push_back({"shake-parted",
                      "the shake screen mid-shake: the halves 100 points apart, the lines shown",
                      buildShakeParted});
    scenes.push_back({"shake-card",
                      "the shake screen with a found work's card, its count-down and the share button",
                      [](UIWindow& window) { buildShakeCard(window); }});
    scenes.push_back({"shake-tip",
                      "the shake screen after the excerpt: the card stopped and the tip under it",
                      buildShakeTip});
    return scenes;
}
