#include "SingScenes.h"

#include "base/category/UIImage+Extended.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/sing/VLTurningAideView.h"

namespace {

// The take the panel shows: a song, the accompaniment a little up, the voice
// down, the second echo preset.
void songTake() {
    CRecordTask& task = CRecordTask::GetInstance();
    task.SetSongPaths("ac_1007.mp3", "or_1007.mp3");
    task.SetAccompanyVolume(0.7f);
    task.SetSingVolume(0.4f);
    task.SetEchoType(2);
    task.SetVoiceOffset(0);
}

void addSingBackground(UIWindow& window) {
    auto background = std::make_shared<UIImageView>(window.bounds());
    background->setImage(imageFromCacheWithName("s_clearSingBackground"));
    background->setContentMode(UIViewContentMode::ScaleAspectFill);
    window.addSubview(background);
}

void buildTuningPanel(UIWindow& window, bool needHeadSet) {
    songTake();
    addSingBackground(window);
    window.addSubview(VLTurningAideView::initWithNeedHeadSet(needHeadSet));
}

} // namespace

std::vector<ScreenshotScenes::Scene> singScenes() {
    return {
        {"tuning-panel",
         "the sing screen's tuning sheet without a headset: both volumes, five echo presets, the voice row "
         "locked",
         [](UIWindow& window) { buildTuningPanel(window, true); }},
        {"tuning-panel-finish", "the finish screen's tuning sheet: both volumes and the voice offset",
         [](UIWindow& window) { buildTuningPanel(window, false); }},
    };
}
