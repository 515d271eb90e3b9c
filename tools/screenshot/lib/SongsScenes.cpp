#include "SongsScenes.h"

#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/songs/VLMusicTableViewCell.h"

namespace {

struct RowLook {
    const char* name;
    const char* artist;
    int status;
    float progress;
};

// Two lists of song rows: every status of the library's rows, then the rows
// of a live room's song picker.
class SongRowsSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override {
        return static_cast<long>(rows(section).size());
    }
    std::string titleForHeaderInSection(UITableView&, long section) override {
        return section == 0 ? "歌曲下载" : "直播间点歌";
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 62; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto row = std::dynamic_pointer_cast<VLMusicTableViewCell>(
            table.dequeueReusableCellWithIdentifier(path.section == 0 ? "song" : "live"));
        const RowLook& look = rows(path.section)[static_cast<size_t>(path.row)];
        auto song = std::make_shared<SongInfo>();
        song->name = look.name;
        song->artist = look.artist;
        row->setSongInfo(song);
        row->setFixProgress(look.progress);
        row->setMusicStatus(look.status);
        return row;
    }

private:
    static const std::vector<RowLook>& rows(long section) {
        static const std::vector<RowLook> library = {
            {"晚风 轻唱", "星河", 0, 0},         {"Moon Over Harbor", "Lin Ya", 1, 0.45f},
            {"Paper Boats", "Aster Vale", 2, 1}, {"River Light", "星河", 3, 0},
            {"纸船与灯塔的夜晚", "林雅", 4, 0},
        };
        static const std::vector<RowLook> liveRoom = {
            {"晚风 轻唱", "星河", 0, 0},
            {"Paper Boats", "Aster Vale", 2, 1},
            {"Moon Over Harbor", "Lin Ya", 1, 0.7f},
        };
        return section == 0 ? library : liveRoom;
    }
};

void buildSongRows(UIWindow& window) {
    static auto source = std::make_shared<SongRowsSource>();
    auto table = std::make_shared<UITableView>(window.bounds());
    for (const char* identifier : {"song", "live"})
        table->registerClass(identifier, [identifier](const std::string& id) {
            auto row = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, id);
            row->setForLiveRoomMic(std::string(identifier) == "live");
            return row;
        });
    table->setDataSource(source);
    table->setTableDelegate(source);
    window.addSubview(table);
    table->reloadData();
}

} // namespace

std::vector<ScreenshotScenes::Scene> songsScenes() {
    return {
        {"song-rows", "song rows in every download status, then in a live room's song picker", buildSongRows},
    };
}
