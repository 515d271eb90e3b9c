#include "support/ReplyCensusCheck.h"

#include "platform/foundation/ReplyCensus.h"
#include "support/ReplyCensusVerdicts.h"

#include <utility>
#include <vector>

namespace testing_support {

using platform::ReplyCensus;

ReplyCensusCheck::ReplyCensusCheck(std::string programName) : m_programName(std::move(programName)) {}

void ReplyCensusCheck::SetUp() {
    ReplyCensus::enable();
}

void ReplyCensusCheck::TearDown() {
    const std::vector<std::string> routes = ReplyCensus::routes();
    if (routes.empty())
        return;
    // One file a program and filter, so the suites ctest runs apart keep their own.
    const std::string missing = ReplyCensusVerdicts().judge(
        routes, ReplyCensus::entries(), m_programName + "." + ::testing::GTEST_FLAG(filter));
    // Every program fails on a key the app read and the stand-in's replies left out.
    if (!missing.empty())
        ADD_FAILURE() << missing;
}

} // namespace testing_support
