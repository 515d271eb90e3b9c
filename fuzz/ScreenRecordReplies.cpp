// The reply entries the works, family and song screens show, as their rows
// and headers read them: a work's comments, works and top seats, the work's
// detail header, a family's news header and achievements, a song's row, and
// the service's words in a reply. Any JSON, as the reply and as each entry of
// its list, fills the same rows again and again; nothing crashes, and an
// achievement's progress stays within its bar.
#include "SettleRequests.h"
#include "http/VLHTTPManager.h"
#include "ui/family/VLFamilyArchievementTableViewCell.h"
#include "ui/family/VLFamilyDynamicHeaderView.h"
#include "ui/family/VLFamilyPrompts.h"
#include "ui/songs/VLMusicInfoTableViewCell.h"
#include "ui/works/CommentTableViewCell.h"
#include "ui/works/OpusTableViewCell.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLVipSeatCell.h"

#include <nlohmann/json.hpp>

#include <any>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Rows {
    // The rows load pictures from the service's image host, which the
    // program reaches through its profile's addresses, as it is set up to at
    // start: asked of the system resolver instead, each lookup ran on a thread
    // of the HTTP library that a cancelled load left running past the input's
    // end, where the leak check found what the resolver had not yet freed.
    bool resolvesAsTheProgram = (VLHTTPManager::defaultManager().applyProfile(), true);
    std::shared_ptr<CommentTableViewCell> comment = std::make_shared<CommentTableViewCell>("c");
    std::shared_ptr<OpusTableViewCell> work =
        std::make_shared<OpusTableViewCell>(UITableViewCellStyle::Default, "w");
    std::shared_ptr<VLUserInfoTableViewCell> detail = std::make_shared<VLUserInfoTableViewCell>("d");
    std::shared_ptr<VLVipSeatCell> seat = std::make_shared<VLVipSeatCell>("s");
    std::shared_ptr<VLFamilyDynamicHeaderView> news = std::make_shared<VLFamilyDynamicHeaderView>("n");
    std::shared_ptr<VLFamilyArchievementTableViewCell> achievement =
        std::make_shared<VLFamilyArchievementTableViewCell>(UITableViewCellStyle::Default, "a");
    std::shared_ptr<VLMusicInfoTableViewCell> song =
        std::make_shared<VLMusicInfoTableViewCell>(UITableViewCellStyle::Default, "m");
};

void show(Rows& rows, const nlohmann::json& entry, long row) {
    rows.comment->updateCellWithData(entry, row, CommentTableViewCell::heightForComment(entry, 320));
    CommentTableViewCell::nameMarkup(entry);
    CommentTableViewCell::decodedText(entry, "content");
    rows.work->updateUIWithData(entry, row, row + 1);
    OpusTableViewCell::timeTextOf(entry);
    rows.detail->updateUIWithOpusDetailInfo(entry);
    rows.seat->updateCellWithSeat(entry, row, row % 2 == 0);
    rows.news->updateWithData(entry);
    rows.achievement->updateCellWithData(std::any(entry));
    const double progress = VLFamilyArchievementTableViewCell::progressFor(entry);
    if (!(progress >= VLFamilyArchievementTableViewCell::kMinimumProgress && progress <= 1))
        std::abort();
    rows.song->updateCellWithData(entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = nlohmann::json::parse(data, data + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    static Rows* rows = new Rows;
    VLFamilyPrompts::replyMessage(reply);
    show(*rows, reply, 0);
    const auto* list = reply.is_object() && reply.contains("msg") ? &reply["msg"] : &reply;
    if (list->is_array()) {
        long row = 0;
        for (const auto& entry : *list)
            show(*rows, entry, ++row);
    }
    // The rows load the pictures the entries name.
    settleRequests();
    return 0;
}
