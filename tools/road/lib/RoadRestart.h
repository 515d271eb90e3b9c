#pragma once

#include <cstddef>
#include <string>

// Ends the road's program at once, as a kill would, and starts it again in
// its place with the same arguments and "--resume STEP:MEMO": nothing of the
// app is saved on the way out, so what the new start finds is what the app
// had already stored. The memo carries what the road itself must remember
// (an account it made). Returns only when the new start could not be made.
class RoadRestart {
public:
    static constexpr const char* kResumeArgument = "--resume";

    static void execAgain(size_t nextStep, const std::string& memo);
    // "STEP:MEMO" back into its parts; false for anything else.
    static bool parse(const std::string& argument, size_t& step, std::string& memo);
};
