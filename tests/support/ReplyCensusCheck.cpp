#include "support/ReplyCensusCheck.h"

#include "platform/foundation/ReplyCensus.h"
#include "support/ReplyCensusVerdicts.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace testing_support {

namespace {

using platform::ReplyCensus;

// The programs whose every test has run with the census: a missing key fails them. The others
// write their census and fail on nothing until their own gaps are listed or mended.
constexpr const char* kCheckedPrograms[] = {
    "test_devservice", "test_http",         "test_ui_messages", "test_ui_account",
    "test_ui_family",  "test_road",         "test_ui_live",     "test_ui_gifts",
    "test_ui_sing",    "test_platform_net", "test_program",     "test_app",
    "test_ui_square",  "test_ui_works",     "test_ui_songs",    "test_platform_foundation"};

bool checked(const std::string& program) {
    return std::find(std::begin(kCheckedPrograms), std::end(kCheckedPrograms), program) !=
           std::end(kCheckedPrograms);
}

} // namespace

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
    if (!missing.empty() && checked(m_programName))
        ADD_FAILURE() << missing;
}

} // namespace testing_support
