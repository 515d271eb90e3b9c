// Any reply text read as each kind of full ranking, as the ranking screen
// reads it: the fans lists from the reply itself, the boards through the rank
// model's reader, the works lists and a family's seven days as their models
// make them. For every kind and row: the viewer's place, the header's value
// text, the row's user, and every row reader. A place inside the list is a
// row of it; a list's value text exists only for its rows.
#include "base/model/ModelReader.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "ui/square/VLMoreRankList.h"
#include "ui/square/VLMoreRankTableViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

VLMoreRankList listOfKind(int32_t kind, const nlohmann::json& reply) {
    const auto& message = ModelReader::dictionary(reply, "msg");
    if (kind <= 1)
        return VLMoreRankList::fansList(reply);
    if (kind <= 9)
        return VLMoreRankList::boardList(VLHTTPRankModel::fullListWithReply(reply));
    if (kind <= 13)
        return VLMoreRankList::workList(
            OpusBaseInfo::opusBaseArrayWithArray(ModelReader::list(message, "ph")));
    VLHTTPFamilyModel::SevenDays days;
    if (message.contains("ph") && message["ph"].is_array())
        days.ph = VLMoreRankInfo::moreRankInfoArrayWithDic(message["ph"]);
    if (message.contains("myph"))
        days.myph = message["myph"];
    return VLMoreRankList::sevenDaysList(days);
}

void readRows(int32_t kind, const VLMoreRankList& list) {
    for (size_t index = 0; index <= list.size(); ++index) {
        const std::string value = list.valueTextAt(kind, index);
        if (index == list.size() && !value.empty())
            std::abort();
        list.userAt(index);
    }
    for (const auto& entry : list.entries()) {
        VLMoreRankTableViewCell::fansListContent(entry);
        VLMoreRankTableViewCell::boardContent(entry, true);
        VLMoreRankTableViewCell::boardContent(entry, false);
    }
    for (const auto& info : list.sevenDays())
        if (info) {
            VLMoreRankTableViewCell::lastSevenDayContent(*info, true);
            VLMoreRankTableViewCell::lastSevenDayContent(*info, false);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                       reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    for (int32_t kind : {0, 1, 2, 5, 6, 9, 10, 13, 14, 15}) {
        const VLMoreRankList list = listOfKind(kind, reply);
        if (const auto& place = list.myRankNum(); place && list.containsPlace(*place) &&
                                                  (*place < 1 || static_cast<uint64_t>(*place) > list.size()))
            std::abort();
        readRows(kind, list);
        VLMoreRankTableViewCell::titleForRankType(kind);
    }
    return 0;
}
