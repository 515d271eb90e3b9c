#pragma once

#include <string>
#include <string_view>

// The index letter a singer is filed under in the singer index: the pinyin
// initial of a name that begins with a CJK ideograph, the upper-cased first
// letter of a Latin name, and "#" for anything else, an empty name included.
class VLSingerIndex {
public:
    static std::string getFirstPinyinChar(std::string_view name);
};
