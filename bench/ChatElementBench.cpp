// One chat element's road through the room, without the screen: cut from the
// bytes of a read, parsed, classified, its record built and appended to the
// room's list; against a bare parse of the same element with the XML library
// and the key=value split of its text. A busy evening's mix of chat, entering,
// gifts and queue events, 200 elements a turn, taken turn about; the road
// should stay within 3 times the bare parse (the "ratio" counter).
#include "base/VLChatMsgInfo.h"
#include "bench/BenchLiveRoom.h"
#include "bench/PairedTiming.h"
#include "http/VLXMLParser.h"
#include "ui/live/VLChatRespBuffer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 200;
constexpr int kPairs = 21;

// The record the room keeps for an element of this kind.
std::shared_ptr<VLChatMsgInfo> recordOf(const nlohmann::json& all, int64_t kind) {
    static const nlohmann::json kNoText = nlohmann::json::object();
    const nlohmann::json& cdata = all.contains("CDATA") ? all["CDATA"] : kNoText;
    switch (kind) {
    case VLChatMsgKindGift:
        return VLChatMsgInfo::initWithGiftDict(cdata);
    case VLChatMsgKindMicListChanged:
        return VLChatMsgInfo::initWithMicDict(cdata);
    default:
        return VLChatMsgInfo::initWithDict(all, kind);
    }
}

// Attributes of every element and the text's key=value lines, as plainly as the library allows.
size_t bareParse(const std::string& element) {
    pugi::xml_document document;
    if (!document.load_buffer(element.data(), element.size()))
        return 0;
    std::map<std::string, std::string> fields;
    for (const auto& attribute : document.first_child().attributes())
        fields[attribute.name()] = attribute.value();
    const std::string text = document.first_child().text().get();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (auto equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return fields.size();
}

void BM_ChatElementRoadAgainstBareParse(benchmark::State& state) {
    std::vector<std::string> elements;
    for (int n = 0; n < kElements; ++n)
        elements.push_back(lineNumber(n));
    VLChatRespBuffer buffer;
    std::vector<std::shared_ptr<VLChatMsgInfo>> records;
    records.reserve(static_cast<size_t>(kElements) * kPairs);
    size_t fields = 0;
    PairedTiming timing;
    for (auto _ : state) {
        timing.timePair(
            [&] {
                for (const auto& read : elements)
                    for (const auto& element : buffer.append(read)) {
                        NSErrorPtr error;
                        const nlohmann::json all = VLXMLParser::totalElements(element, &error);
                        if (!error)
                            records.push_back(recordOf(all, VLChatMsgInfo::parseTypeWithDict(all)));
                    }
            },
            [&] {
                for (const auto& element : elements)
                    fields += bareParse(element);
            });
    }
    state.counters["records"] = static_cast<double>(records.size());
    benchmark::DoNotOptimize(fields);
    timing.reportAgainstGoal(state, "road", "bare", 3.0);
}
BENCHMARK(BM_ChatElementRoadAgainstBareParse)->Iterations(kPairs);

} // namespace

BENCHMARK_MAIN();
