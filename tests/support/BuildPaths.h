#pragma once

namespace testing_support {

// Where the tests find the programs of this build and the files of the
// checkout. The paths hold the folder of the clone, so they are compiled into
// BuildPaths.cpp alone: a test file that held them would differ from clone to
// clone and never be found again in the compiler cache. A program that this
// build does not make is named by an empty path.
class BuildPaths {
public:
    static const char* appProgram();
    static const char* devServiceProgram();
    static const char* screenshotProgram();
    static const char* roadProgram();
    // The start script of scripts/run that starts the stand-in beside a program.
    static const char* runWithStandIn();
    // The scripted desktop location service of tests/support.
    static const char* geoClueStandIn();
    // Files that show a fault and that no code of the tests can write.
    static const char* fixtures();
    // The reply census's lists of keys the service may leave out and the
    // stand-in does not send yet, and the folder each program writes its census to.
    static const char* replyCensusOptional();
    static const char* replyCensusUnsent();
    static const char* replyCensusFolder();
};

} // namespace testing_support
