#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Parameters in the order the caller gave them.
using VLParameters = std::vector<std::pair<std::string, std::string>>;
// The texts of a work upload by their query names.
using VLUploadParameters = std::map<std::string, std::string>;

// Builds the URLs that belong to no domain; among them the joining of a
// parameter list to a URL that every GET of the request manager uses, and a
// few addresses that other parts of the client request themselves.
class VLOtherUrlUtil : public VLBaseUrlUtil {
public:
    static VLOtherUrlUtil& defaultManager();

    // The URL, then "?k=v" for the first pair and "&k=v" for each further
    // one, unescaped; the URL unchanged for no pairs.
    std::string buildURLString(const std::string& url, const VLParameters& parameters) const;
    // The log collector's address reporting url, with its password values hidden.
    std::string buildLoginErrorBackWithUrlString(const std::string& url) const;

    std::string buildLoadImageURLStringWithType(int64_t type) const;
    std::string buildRadomWork() const;
    std::string buildGetShareDocURLString() const;
    std::string buildCheckNewYearRewardURLString(const std::string& uid, const std::string& sid) const;
    std::string buildGetRedEnvelopes(const std::string& uid, const std::string& sid) const;
    std::string buildFeedBackNewWithUID(const std::string& uid, const std::string& sid,
                                        const std::string& tid, int64_t type, int64_t sort) const;
    std::string buildFeedBackURLString() const;
    // time is whole milliseconds since 1970.
    std::string buildErrorLogFeedBackWithCId(const std::string& cid, int64_t time, const std::string& content,
                                             const std::string& status) const;

    // The configuration query: the device's identity, Base64 over the
    // configuration key, behind the length of the plain text.
    std::string buildGetConfigInfoURLString() const;
    // The plain text the configuration query carries.
    std::string configParameterText() const;
    std::string buildGetShareURLString(int64_t workId, int64_t platform) const;
    // Both steps of a work upload; "" for no parameters.
    std::string buildUploadOpusURLString(const VLUploadParameters& parameters) const;
    std::string buildDefeatPointURLString(int64_t rid, int64_t score, const std::string& uid,
                                          const std::string& sid) const;
    std::string buildArtistInfoURLString(const std::string& artistName, int64_t rid) const;

    // The keys that go with the requests above.
    static std::string rewardKey(const std::string& uid, const std::string& sid);
    static std::string reportKey(const std::string& uid, const std::string& sid, const std::string& tid);
    static std::string errorLogKey(const std::string& cid);
};
