#pragma once

#include <cstdint>
#include <string>

// A number as a whole-number text, the way the platform's default number
// formatter writes it: no grouping, no fraction digits, halves to even.
std::string toString(double number);
std::string toString(int64_t number);
