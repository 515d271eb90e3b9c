#pragma once

#include <string>

// Now as fourteen local digits yyyyMMddHHmmss: CurrentTimeString without its
// "-" separators. Saved takes and picture packs are named by it.
std::string CurrentTimeDigits();
