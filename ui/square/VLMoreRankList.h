#pragma once

#include "http/family/VLHTTPFamilyModel.h"
#include "http/rank/VLHTTPRankModel.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One full ranking as it came from the service, in whichever of its three
// shapes: the reply's entries as they are (fans and the wealth and
// popularity boards), works, or a family's seven-day rows; with the viewer's
// place in it when the reply tells it. Outside data: every reader gives its
// default for a missing key or a wrong type.
class VLMoreRankList {
public:
    static VLMoreRankList fansList(const std::optional<nlohmann::json>& reply);
    static VLMoreRankList boardList(const VLHTTPRankModel::FullList& list);
    static VLMoreRankList workList(VLHTTPRankModel::WorkList works);
    static VLMoreRankList sevenDaysList(const VLHTTPFamilyModel::SevenDays& lists);

    size_t size() const;
    bool empty() const { return size() == 0; }
    // The viewer's place counted from 1 (0 or less: none); nothing when the
    // reply says nothing the header could show.
    const std::optional<int64_t>& myRankNum() const { return m_myRankNum; }
    bool containsPlace(int64_t place) const;
    // The value the header shows for the entry at index in a list of that
    // kind; "" for a kind without one or an index outside the list.
    std::string valueTextAt(int32_t rankType, size_t index) const;
    // The user of a row: id and decoded name.
    std::pair<int64_t, std::string> userAt(size_t index) const;

    const std::vector<nlohmann::json>& entries() const { return m_entries; }
    const VLHTTPRankModel::WorkList& works() const { return m_works; }
    const VLHTTPFamilyModel::Ranks& sevenDays() const { return m_sevenDays; }
    // A family list's "myph" as received.
    const std::optional<nlohmann::json>& myInfoDic() const { return m_myInfoDic; }

private:
    std::vector<nlohmann::json> m_entries;
    VLHTTPRankModel::WorkList m_works;
    VLHTTPFamilyModel::Ranks m_sevenDays;
    std::optional<int64_t> m_myRankNum;
    std::optional<nlohmann::json> m_myInfoDic;
};
