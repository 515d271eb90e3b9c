/*
 * Stages the shared widgets of the app: HUD messages, alerts, headers, labels and badges, the
 * pitch band and the lyric views. hudScene() and alertScene() wrap a single show call into a
 * builder that prepares the window first; the other builders lay widgets out by fixed frames. The
 * lyric builders take one song from song(), which makes the lyric once and a new player on each
 * call. That player reads the run loop's clock, so moving the clock moves the lyrics and the pitch
 * band.
 */
#include "CommonKitScenes.h"

#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/HUD/ProgressHUD.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLFrequencyDrawView.h"
#include "ui/Common/Lyric/VLFullScreenLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLMessageTipView.h"
#include "ui/Common/Views/VLMultiImageView.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "devservice/content/GB18030Text.h"
#include "devservice/content/KdtxWriter.h"
#include "media/Core/MediaInterface/CMediaInterface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

namespace {

// Plays from 1.0 s at the pace of the run loop's clock, singing at a level that wanders.
class ClockPlayer : public CMediaInterface {
public:
    // The start is the moment of construction, so a player must be made when its scene is built
    // and not earlier.
    ClockPlayer() : m_start(platform::RunLoop::main().clock().now()) {}
    uint32_t GetCurrentTime() override {
        // The clock counts in seconds and the result is in milliseconds: 2.5 s after construction
        // this gives 3500.
        return 1000 + static_cast<uint32_t>((platform::RunLoop::main().clock().now() - m_start) * 1000);
    }
    // Divides, takes the remainder, then adds: at 1000 ms it is 30 + 10 % 20 = 40, at 2000 ms 30 +
    // 20 % 20 = 30. The level stays within 30 to 49, rises by one every 100 ms and falls back
    // every 2 s.
    uint32_t GetSingVolume() override { return 30 + GetCurrentTime() / 100 % 20; }

private:
    double m_start;
};

// The song and the player of the lyric scenes; the views hold them weakly.
struct Song {
    std::shared_ptr<CLyricInfo> lyric;
    std::shared_ptr<ClockPlayer> player;
};

// The static keeps the song alive for the views. The lyric is built on the first call and reused;
// the player is replaced every time, so each scene starts at 1.0 s again. Replacing it drops the
// old player, and views of an earlier scene lose theirs.
Song& song() {
    static Song s;
    s.player = std::make_shared<ClockPlayer>();
    if (s.lyric)
        return s;
    const char* const lines[] = {"我们一起唱这首歌", "让歌声飞过山和海", "Lyrano 的夜晚灯火",
                                 "再唱一遍给你听"};
    content::KdtxWriter::Body body;
    body.referenceScale = 9;
    // Twelve sentences, three seconds apart: the first runs from 1000 to 3800 ms, the second from
    // 4000 to 6800, the last from 34000 to 36800. The first begins just where ClockPlayer starts.
    // The four lines of text repeat three times.
    for (uint32_t i = 0; i < 12; ++i) {
        content::KdtxWriter::Sentence sentence;
        sentence.start = 1000 + i * 3000;
        sentence.end = sentence.start + 2800;
        // The sentence carries its text as GB18030 bytes, so the literal is converted first.
        sentence.text = content::EncodeGB18030(lines[i % 4]);
        sentence.artistSpecData.assign(20, 0.5);
        sentence.referenceLevels.assign(28, 0.4);
        // The words are derived from the sentence, so its start, end and text must be set by now.
        // The last argument varies from sentence to sentence: 45 for the first, 81 for the fifth,
        // then 50 for the sixth, as 45 % 40 is 5.
        sentence.words = content::KdtxWriter::EvenWords(sentence, 8, 45 + (i * 9) % 40);
        body.sentences.push_back(sentence);
    }
    // The song is written out in its file format and read back by the lyric class, so the scenes
    // go through the app's own parser instead of a CLyricInfo filled by hand.
    auto bytes = content::KdtxWriter::Write(body);
    s.lyric = std::make_shared<CLyricInfo>(true);
    s.lyric->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return s;
}

// Gives the light text of the lyrics, HUD and alerts a dark screen to stand out from.
void darken(UIWindow& window) {
    window.setBackgroundColor(UIColor::colorWithRed(0.16, 0.12, 0.22, 1));
}

// Returns a builder that holds its own copy of the show call, which runs when the scene is built
// and not when the list is made. The window becomes key before anything is shown, and the shared
// HUD is reset so that no message of an earlier scene remains.
std::function<void(UIWindow&)> hudScene(std::function<void()> show) {
    return [show](UIWindow& window) {
        darken(window);
        window.makeKeyAndVisible();
        ProgressHUD::shared()->resetForTesting();
        show();
    };
}

// The front's alerts over a screen; no completion is kept, so scenes never block each other.
std::function<void(UIWindow&)> alertScene(std::function<void()> show) {
    return [show](UIWindow& window) {
        darken(window);
        window.makeKeyAndVisible();
        // The presenter must be in place before the show call asks for an alert.
        VLAlertViewPresenter::install();
        show();
    };
}

// Stacks one header of each style. The height is asked for first, since it depends on the style; y
// then moves on by that height plus a gap of 20, so headers of different heights do not overlap.
void buildSectionHeaders(UIWindow& window) {
    const double width = window.bounds().size.width;
    const char* const titles[] = {"热门歌曲", "最新作品", "我的家族", "好友动态"};
    double y = 80;
    for (int style = 0; style < 4; ++style) {
        const double height = VLTableViewCellHeader::heightForHeaderWithStyle(style);
        auto header = std::make_shared<VLTableViewCellHeader>(CGRectMake(0, y, width, height), style, style);
        header->titleLabel()->setText(titles[style]);
        window.addSubview(header);
        y += height + 20;
    }
}

void buildErrorView(UIWindow& window) {
    window.addSubview(std::make_shared<VLErrorView>(window.bounds(), "暂时没有内容，下拉刷新试试"));
}

void buildImageLabels(UIWindow& window) {
    const double width = window.bounds().size.width;
    auto icon = ImageFromColor(UIColor::colorWithRed(0.91, 0.22, 0.31, 1), CGRectMake(0, 0, 16, 16));
    const char* const titles[] = {"左对齐 图在前", "居中 图在前", "右对齐 图在前"};
    // The loop index is also the alignment: 0 left, 1 centre, 2 right, as the titles say. The
    // labels stand at y 40, 80 and 120, and the one below takes 160.
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<VLImageLabel>(CGRectMake(20, 40 + 40 * i, width - 40, 30));
        label->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
        label->setImage(icon);
        label->setAlignment(i);
        label->setTitle(std::string(titles[i]));
        window.addSubview(label);
    }
    auto after = std::make_shared<VLImageLabel>(CGRectMake(20, 160, width - 40, 30));
    after->setBackgroundColor(UIColor::colorWithWhite(0.94, 1));
    after->setImage(icon);
    // The case the loop leaves out: picture behind the text, with a title given as a number.
    after->setImageOnLeft(false);
    after->setTitleWithInt(1024);
    window.addSubview(after);

    auto row = std::make_shared<VLMultiImageView>(CGRectMake(20, 210, width - 40, 40));
    row->setImageWithArray({icon, icon, icon, icon}, {30, 30});
    window.addSubview(row);

    // Counts of one, two and three digits, to show how the badge copes with a longer number.
    const int32_t counts[] = {5, 42, 150};
    for (int i = 0; i < 3; ++i) {
        auto badge = std::make_shared<VLMessageTipView>(CGRectMake(40 + 60 * i, 280, 15, 15));
        badge->setCount(counts[i]);
        window.addSubview(badge);
    }
    auto capped = std::make_shared<VLMessageTipView>(CGRectMake(220, 280, 15, 15));
    // The limit is set before the count, so 5000 is measured against 999 and not against the
    // default.
    capped->setMaxCount(999);
    capped->setCount(5000);
    window.addSubview(capped);

    // The same disc twice, one at rest and one turning; the turning one moves as the scene's clock
    // runs.
    window.addSubview(std::make_shared<VLCompactDiscView>(CGRectMake(40, 330, 120, 120), 0));
    auto turning = std::make_shared<VLCompactDiscView>(CGRectMake(200, 330, 120, 120), 1);
    turning->startAnimating();
    window.addSubview(turning);
}

void buildPitchBand(UIWindow& window) {
    darken(window);
    Song& s = song();
    auto band = std::make_shared<VLFrequencyDrawView>(CGRectMake(0, 64, window.bounds().size.width, 150));
    band->setLyric(s.lyric, true);
    band->setMediaInterface(s.player);
    window.addSubview(band);
    // Started last, when the band has its lyric, its player and a place in the window.
    band->start();
}

void buildTwoLineLyrics(UIWindow& window) {
    darken(window);
    Song& s = song();
    const double width = window.bounds().size.width;
    auto melno = std::make_shared<MelnoLyricView>(CGRectMake(0, 64, width, 97));
    auto line = std::make_shared<VLLineLyricView>(CGRectMake(0, 200, width, 97));
    // Both views go through their common base class, and the casts give the list one element type.
    // They share lyric and player, so the two ways of marking the sung text can be compared at the
    // same moment.
    for (const std::shared_ptr<VLLyricView>& view :
         {std::shared_ptr<VLLyricView>(melno), std::shared_ptr<VLLyricView>(line)}) {
        view->SetLyricInfo(s.lyric);
        view->SetMedia(s.player);
        window.addSubview(view);
    }
}

// The same song in one tall view. It needs no start call: lyric and player are all it is given.
void buildFullScreenLyrics(UIWindow& window) {
    darken(window);
    Song& s = song();
    auto view = std::make_shared<VLFullScreenLyricView>(CGRectMake(0, 64, window.bounds().size.width, 300));
    view->SetLyricInfo(s.lyric);
    view->SetMedia(s.player);
    window.addSubview(view);
}

} // namespace

// hudScene and alertScene are called while the list is made, but they merely wrap the show call;
// the message appears when the scene's builder runs.
std::vector<ScreenshotScenes::Scene> commonKitScenes() {
    return {
        {"hud-loading", "HUD: spinner and text",
         hudScene([] { ProgressHUD::show(std::string("正在加载...")); })},
        {"hud-modal", "HUD: modal loading over the dimmed screen below the bars",
         hudScene([] { ProgressHUD::showWithString(std::string("请稍候")); })},
        {"hud-success", "HUD: success picture and text",
         hudScene([] { ProgressHUD::showSuccess(std::string("保存成功")); })},
        {"hud-error", "HUD: error picture and text",
         hudScene([] { ProgressHUD::showError(std::string("上传失败")); })},
        {"hud-text", "HUD: text-only message",
         hudScene([] { ProgressHUD::showNormal(std::string("网络连接异常,请检查网络")); })},
        {"alert-choice", "the front's choice alert: cancel at the left, the done title at the right",
         alertScene([] { VLAlertView::shareAlertView().showChoiceAlert("确定要删除这首作品吗？", "删除", nullptr); })},
        {"alert-three", "the front's alert of three buttons without a cancel button",
         alertScene([] {
             // The third title reads as cancel but is passed as an ordinary button, so the alert
             // has three equal choices.
             VLAlertView::shareAlertView().showChoiceAlertWithButtons("选择上传方式", "拍照", "相册", "取消", nullptr);
         })},
        {"alert-text", "the front's text-entry alert with its default text",
         alertScene([] { VLAlertView::shareAlertView().showTextFiledAlert("请输入新的昵称", "小明", nullptr); })},
        {"section-headers", "section headers of styles 0 to 3: more button, title only, icon with and without arrow",
         buildSectionHeaders},
        {"error-view", "placeholder of an empty list", buildErrorView},
        {"image-labels", "image labels in each alignment, a picture row, badges, still and turning discs",
         buildImageLabels},
        {"pitch-band", "pitch band with notes, vernier and background; time moves the play time",
         buildPitchBand},
        {"lyric-lines", "two-line lyric views: word fill above, whole-line mark below", buildTwoLineLyrics},
        {"lyric-full-screen", "full-screen lyric view of seven lines", buildFullScreenLyrics},
    };
}
