#pragma once

#include "platform/foundation/ReplyCensus.h"

#include <string>
#include <vector>

namespace testing_support {

// The verdict on each finding of a reply census: "optional" for a key the
// service may leave out (reply-census-optional.tsv), "unsent" for one the
// stand-in does not send yet (reply-census-unsent.tsv), else "missing".
class ReplyCensusVerdicts {
public:
    // The project's two lists.
    ReplyCensusVerdicts();

    // Writes the census, each finding with its verdict, to the census folder as NAME.tsv (name made
    // fit for a file name). Returns what a test fails with: the missing findings, one
    // "  route<TAB>key<TAB>finding" a line, under a line that says what they are; empty for none.
    std::string judge(const std::vector<std::string>& routes,
                      const std::vector<platform::ReplyCensus::Entry>& entries, std::string name) const;

private:
    // A key the service may leave out, on one route or ("*") on every route, and why.
    struct Listed {
        std::string route;
        std::string key;
        std::string reason;
    };

    static std::vector<Listed> readList(const std::string& path);
    static bool lists(const std::vector<Listed>& list, const platform::ReplyCensus::Entry& entry);

    std::vector<Listed> m_optional;
    std::vector<Listed> m_unsent;
};

} // namespace testing_support
