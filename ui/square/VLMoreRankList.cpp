/*
 * Turns four kinds of service reply into one list object whose rows can be counted, valued and
 * matched to a user whatever shape they came in. Each factory fills one of the three row
 * containers and leaves the other two empty, and the bounds tests here depend on that. Only
 * valueTextAt() needs the ranking's kind, since the kind decides which key and wording apply.
 * Works carry no viewer's place, value text or user here.
 */
#include "ui/square/VLMoreRankList.h"

#include "base/model/ModelReader.h"
#include "base/model/VLMoreRankInfo.h"
#include "platform/foundation/FormatString.h"

namespace {

std::vector<nlohmann::json> elementsOf(const nlohmann::json& list) {
    if (!list.is_array())
        return {};
    return std::vector<nlohmann::json>(list.begin(), list.end());
}

std::string countText(const char* format, int64_t value) {
    return platform::FormatString(format, static_cast<long>(value));
}

} // namespace

VLMoreRankList VLMoreRankList::fansList(const std::optional<nlohmann::json>& reply) {
    VLMoreRankList list;
    const auto& message = ModelReader::dictionary(reply ? *reply : ModelReader::emptyObject(), "msg");
    list.m_entries = elementsOf(ModelReader::list(message, "ph"));
    // Set even when the reply is absent, so a fans list never leaves myRankNum() without a value.
    list.m_myRankNum = ModelReader::integer(ModelReader::dictionary(message, "myph"), "ph");
    return list;
}

VLMoreRankList VLMoreRankList::boardList(const VLHTTPRankModel::FullList& full) {
    VLMoreRankList list;
    if (full.rankArray)
        list.m_entries = elementsOf(*full.rankArray);
    list.m_myRankNum = full.myRankNum;
    return list;
}

VLMoreRankList VLMoreRankList::workList(VLHTTPRankModel::WorkList works) {
    VLMoreRankList list;
    list.m_works = std::move(works);
    return list;
}

VLMoreRankList VLMoreRankList::sevenDaysList(const VLHTTPFamilyModel::SevenDays& lists) {
    VLMoreRankList list;
    list.m_sevenDays = lists.ph.value_or(VLHTTPFamilyModel::Ranks{});
    list.m_myInfoDic = lists.myph;
    // Only a dictionary says where the viewer stands; anything else leaves the header as it was.
    if (lists.myph && lists.myph->is_object())
        list.m_myRankNum = ModelReader::integer(*lists.myph, "ph");
    return list;
}

size_t VLMoreRankList::size() const {
    return m_entries.size() + m_works.size() + m_sevenDays.size();
}

bool VLMoreRankList::containsPlace(int64_t place) const {
    // The lower bound is tested first, so a negative place never reaches the unsigned cast, where
    // it would become a huge number. With 50 rows, 1 and 50 are inside, 0 and 51 outside.
    return place >= 1 && static_cast<uint64_t>(place) <= size();
}

std::string VLMoreRankList::valueTextAt(int32_t rankType, size_t index) const {
    if (rankType >= 0 && rankType <= 9) {
        if (index >= m_entries.size())
            return {};
        const auto& entry = m_entries[index];
        // Fans rows carry their amount under "cost", board rows under "PH_TOTAL". Kinds 5 and 6
        // read the same key and differ only in the wording.
        if (rankType <= 1)
            return countText("消费 %ld ", ModelReader::integer(entry, "cost"));
        return countText(rankType <= 5 ? "消费 %ld " : "增加 %ld 人气值",
                         ModelReader::integer(entry, "PH_TOTAL"));
    }
    if (rankType == 14 || rankType == 15) {
        if (index >= m_sevenDays.size() || !m_sevenDays[index])
            return {};
        return countText(rankType == 14 ? "七日增加 %ld 财富值" : "七日增加 %ld 人气值",
                         m_sevenDays[index]->phtotal);
    }
    return {};
}

std::pair<int64_t, std::string> VLMoreRankList::userAt(size_t index) const {
    if (index < m_entries.size())
        return {ModelReader::integer(m_entries[index], "USER_ID"),
                ModelReader::decoded(m_entries[index], "USER_NAME").value_or("")};
    if (index < m_sevenDays.size() && m_sevenDays[index])
        return {m_sevenDays[index]->uid, ModelReader::decode(m_sevenDays[index]->uname).value_or("")};
    return {0, ""};
}
