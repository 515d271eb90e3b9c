#include "support/BuildPaths.h"

// The build gives each path as a definition of this file only; one it does
// not give is a program this build does not make.
#ifndef LYRANO_APP_PROGRAM
#define LYRANO_APP_PROGRAM ""
#endif
#ifndef LYRANO_DEVSERVICE_PROGRAM
#define LYRANO_DEVSERVICE_PROGRAM ""
#endif
#ifndef LYRANO_SCREENSHOT_PROGRAM
#define LYRANO_SCREENSHOT_PROGRAM ""
#endif
#ifndef LYRANO_ROAD_PROGRAM
#define LYRANO_ROAD_PROGRAM ""
#endif
#ifndef LYRANO_GEOCLUE_STANDIN
#define LYRANO_GEOCLUE_STANDIN ""
#endif

namespace testing_support {

const char* BuildPaths::appProgram() {
    return LYRANO_APP_PROGRAM;
}
const char* BuildPaths::devServiceProgram() {
    return LYRANO_DEVSERVICE_PROGRAM;
}
const char* BuildPaths::screenshotProgram() {
    return LYRANO_SCREENSHOT_PROGRAM;
}
const char* BuildPaths::roadProgram() {
    return LYRANO_ROAD_PROGRAM;
}
const char* BuildPaths::runWithStandIn() {
    return LYRANO_RUN_WITH_STAND_IN;
}
const char* BuildPaths::geoClueStandIn() {
    return LYRANO_GEOCLUE_STANDIN;
}
const char* BuildPaths::fixtures() {
    return LYRANO_TEST_FIXTURES;
}
const char* BuildPaths::replyCensusOptional() {
    return LYRANO_REPLY_CENSUS_OPTIONAL;
}
const char* BuildPaths::replyCensusUnsent() {
    return LYRANO_REPLY_CENSUS_UNSENT;
}
const char* BuildPaths::replyCensusFolder() {
    return LYRANO_REPLY_CENSUS_FOLDER;
}

} // namespace testing_support
