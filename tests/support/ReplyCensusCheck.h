#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Every test program takes the reply census: the stand-in's replies are noted
// as they go out and every key the app read but was not sent, or read as
// another kind than sent, is counted. At the end the program writes what it
// counted to the census folder and, in the programs it checks, fails on each
// finding that neither the list of optional keys nor the list of keys the
// stand-in does not send yet names.
class ReplyCensusCheck : public ::testing::Environment {
public:
    explicit ReplyCensusCheck(std::string programName);

    void SetUp() override;
    void TearDown() override;

private:
    std::string m_programName;
};

} // namespace testing_support
