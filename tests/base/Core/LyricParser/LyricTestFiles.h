#pragma once

#include "devservice/content/GB18030Text.h"
#include "devservice/content/KdtxWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lyric_test {

using namespace content;

// The key the tests scramble their LRCX lyrics with.
inline const std::string kKey = "k7Zq!2x";

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A body of one sentence with one word, 84 bytes: small enough for a
// container declaring only 100.
inline KdtxWriter::Body tinyKdtx() {
    KdtxWriter::Body body;
    body.referenceScale = 9.0;
    KdtxWriter::Sentence sentence;
    sentence.start = 0;
    sentence.end = 300;
    sentence.text = EncodeGB18030("你好");
    sentence.words = {{4, 0, 3, 50}};
    sentence.referenceLevels = {0.1, 0.2, 0.3};
    body.sentences.push_back(sentence);
    return body;
}

} // namespace lyric_test
