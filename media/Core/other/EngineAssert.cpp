/*
 * Prints a failed assertion to stderr with its place in the source, then aborts.
 */
#include "media/Core/other/EngineAssert.h"

#include <cstdio>
#include <cstdlib>

void EngineAssertFailed(const char* condition, const char* function, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", file, line, function, condition);
    std::abort();
}
