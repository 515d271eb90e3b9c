#pragma once

// The media engine's assertions: programming errors (never bad input) stop the
// program with the failed condition's text, in release builds too.
[[noreturn]] void EngineAssertFailed(const char* condition, const char* function, const char* file, int line);

#define ENGINE_ASSERT(condition, text)                                                                       \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            EngineAssertFailed(text, __func__, __FILE__, __LINE__);                                          \
    } while (false)
