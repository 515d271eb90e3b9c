#include "base/Core/LyricParser/CLyricInfo.h"

#include "base/Core/LyricParser/CClassLyricParser.h"
#include "base/Core/LyricParser/CKdtxLyricParser.h"
#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/Core/LyricParser/LyricContainer.h"
#include "base/Core/LyricParser/UncompressBlob.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kBucketShift = 11; // 2048-ms buckets
// Buckets an item may take, and those any lyric may have (some 35 minutes).
constexpr size_t kBucketsPerItem = 64;
constexpr size_t kBucketsAlways = 1024;

// For each bucket i, the last item (in array order) that starts before
// i << shift ms, or the first item when none does; the last bucket holds the
// last item. Items need not be sorted: each one counts for every bucket
// after its own.
template <class Item>
std::vector<const Item*> bucketColumn(const std::vector<Item>& items, size_t buckets, int shift) {
    std::vector<long> lastStartingIn(buckets, -1);
    for (size_t j = 0; j < items.size(); ++j) {
        size_t bucket = items[j].start >> shift;
        if (bucket < buckets)
            lastStartingIn[bucket] = static_cast<long>(j);
    }
    std::vector<const Item*> column(buckets, &items.front());
    long best = -1;
    for (size_t i = 1; i < buckets; ++i) {
        best = std::max(best, lastStartingIn[i - 1]);
        if (best >= 0)
            column[i] = &items[static_cast<size_t>(best)];
    }
    column.back() = &items.back();
    return column;
}

// The last item starting at or before t, found from its bucket's entry by a
// short forward walk.
template <class Item>
const Item* findAtTime(const std::vector<Item>& items, const Item* fromIndex, uint32_t t) {
    const Item* last = &items.back();
    const Item* p = fromIndex;
    if (p->start >= t)
        return p;
    while (p != last) {
        const Item* next = p + 1;
        if (p->start <= t && next->start > t)
            return p;
        p = next;
    }
    return last;
}

float clampUnit(float value) {
    // Written so that a NaN also ends up as 0.
    return value > 1 ? 1.0f : (value >= 0 ? value : 0.0f);
}

int stageForRemaining(int64_t remainingMs) {
    if (remainingMs <= 0 || remainingMs >= 6000)
        return 0;
    if (remainingMs < 200)
        return -1;
    return static_cast<int>(std::min<int64_t>(5, 1 + (remainingMs - 200) / 1024));
}

} // namespace

CLyricInfo::CLyricInfo(bool rawKdtx) : m_rawKdtx(rawKdtx) {}

CLyricInfo::~CLyricInfo() {
    Clear();
}

void CLyricInfo::Clear() {
    m_parsed = false;
    m_data = {};
    m_sentences = {};
    m_words = {};
    m_timeIndex = {};
    m_referenceScale = 0;
    m_minPitch = 0;
    m_maxPitch = 0;
}

bool CLyricInfo::LoadFromMemory(const void* bytes, uint32_t length) {
    Clear();
    if (!bytes || length == 0)
        return false;
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_data.assign(first, first + length);
    return true;
}

bool CLyricInfo::LoadFromFile(const std::string& path) {
    Clear();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        if (bytes.size() + got > std::numeric_limits<uint32_t>::max())
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::ferror(file.get()))
        return false;
    return LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool CLyricInfo::SaveToFile(const std::string& path) const {
    if (m_data.empty())
        return false;
    // An earlier lyric is overwritten in place and then cut to the new
    // length: emptying it first makes the file system push the new bytes to
    // disk at close, which costs milliseconds on every download.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Cutting to the same length still costs the file system a change of
    // the file's record, so only a longer old lyric is cut.
    struct stat before {};
    const bool longerBefore = ::fstat(fd, &before) != 0 || static_cast<size_t>(before.st_size) > m_data.size();
    size_t written = 0;
    while (written < m_data.size()) {
        ssize_t n = ::write(fd, m_data.data() + written, m_data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool saved = written == m_data.size() && (!longerBefore || ::ftruncate(fd, static_cast<off_t>(written)) == 0);
    return ::close(fd) == 0 && saved;
}

int CLyricInfo::GetLyricType() const {
    if (m_rawKdtx)
        return 2;
    // Only the type word is read here, so a store of 4 to 7 bytes still has a type.
    if (m_data.size() < 4)
        return -1;
    const uint32_t type =
        m_data[0] | uint32_t(m_data[1]) << 8 | uint32_t(m_data[2]) << 16 | uint32_t(m_data[3]) << 24;
    return type <= 3 ? static_cast<int>(type) : -1;
}

bool CLyricInfo::EnsureParsed() {
    return !m_timeIndex.empty() || Parse();
}

bool CLyricInfo::Parse() {
    if (m_rawKdtx)
        return ParseRawKdtx();
    if (m_parsed || m_data.empty())
        return false;
    m_parsed = true;
    return ParseContainer();
}

bool CLyricInfo::ParseRawKdtx() {
    if (m_parsed || m_data.empty())
        return false;
    m_parsed = true;
    return Accept(CKdtxLyricParser::Instance().Parse(m_data.data(), static_cast<uint32_t>(m_data.size()),
                                                     m_sentences, m_words, m_referenceScale, m_minPitch,
                                                     m_maxPitch));
}

bool CLyricInfo::ParseContainer() {
    // A store shorter than the header has no size word and nothing to inflate.
    auto header = LyricContainerHeader::read(m_data.data(), m_data.size());
    if (!header || header->inflatedSize < kMinInflatedSize || header->inflatedSize > kMaxInflatedSize)
        return false;
    std::vector<uint8_t> inflated(static_cast<size_t>(header->inflatedSize));
    uint32_t inflatedLength = static_cast<uint32_t>(inflated.size());
    const uint32_t compressedLength = static_cast<uint32_t>(m_data.size() - LyricContainerHeader::kSize);
    if (UncompressBlob(inflated.data(), &inflatedLength, m_data.data() + LyricContainerHeader::kSize,
                       compressedLength) != kUncompressOk)
        return false;
    ILyricParser* parser = nullptr;
    switch (header->type) {
    case 0:
        parser = &CClassLyricParser::Instance();
        break;
    case 1:
        parser = &CLrcxLyricParser::Instance();
        break;
    case 2:
        parser = &CKdtxLyricParser::Instance();
        break;
    default:
        return false;
    }
    return Accept(parser->Parse(inflated.data(), inflatedLength, m_sentences, m_words, m_referenceScale,
                                m_minPitch, m_maxPitch));
}

bool CLyricInfo::Accept(bool parsed) {
    // Every lookup needs at least one sentence.
    if (!parsed || m_sentences.empty()) {
        m_sentences = {};
        m_words = {};
        m_referenceScale = 0;
        return false;
    }
    BuildTimeIndex();
    return true;
}

void CLyricInfo::BuildTimeIndex() {
    uint32_t lastEnd = m_sentences.back().end;
    if (HasWords())
        lastEnd = std::max(lastEnd, m_words.back().end);
    // An end far beyond the rest (a damaged file) would make millions of
    // buckets for a few items: the buckets widen instead, so that the index
    // keeps to the size of the lyric.
    const size_t most = kBucketsPerItem * (m_sentences.size() + m_words.size()) + kBucketsAlways;
    m_bucketShift = kBucketShift;
    while ((lastEnd >> m_bucketShift) + 2 > most)
        ++m_bucketShift;
    const size_t buckets = (lastEnd >> m_bucketShift) + 2;
    std::vector<const SentenceInfo*> sentenceColumn = bucketColumn(m_sentences, buckets, m_bucketShift);
    std::vector<const WordInfo*> wordColumn;
    if (HasWords())
        wordColumn = bucketColumn(m_words, buckets, m_bucketShift);
    m_timeIndex.assign(buckets, {});
    for (size_t i = 0; i < buckets; ++i) {
        m_timeIndex[i].sentence = sentenceColumn[i];
        m_timeIndex[i].word = HasWords() ? wordColumn[i] : nullptr;
    }
}

uint32_t CLyricInfo::GetSentenceCount() {
    return EnsureParsed() ? static_cast<uint32_t>(m_sentences.size()) : 0;
}

const SentenceInfo* CLyricInfo::GetSentence(uint32_t index) {
    if (!EnsureParsed() || index >= m_sentences.size())
        return nullptr;
    return &m_sentences[index];
}

uint32_t CLyricInfo::GetMinPitch() {
    return EnsureParsed() ? m_minPitch : 0;
}

uint32_t CLyricInfo::GetMaxPitch() {
    return EnsureParsed() ? m_maxPitch : 100;
}

bool CLyricInfo::GetSentenceInfo(uint32_t index, SentencePitchData* data) {
    if (!data)
        return false;
    *data = {};
    const SentenceInfo* sentence = GetSentence(index);
    if (!sentence)
        return false;
    data->artistSpecData = sentence->artistSpecData;
    data->referenceLevels = sentence->referenceLevels;
    data->referenceScale = m_referenceScale;
    return true;
}

const SentenceInfo* CLyricInfo::FindSentenceAtTime(uint32_t timeMs) {
    if (!EnsureParsed())
        return nullptr;
    const size_t bucket = timeMs >> m_bucketShift;
    if (bucket >= m_timeIndex.size())
        return &m_sentences.back();
    return findAtTime(m_sentences, m_timeIndex[bucket].sentence, timeMs);
}

const WordInfo* CLyricInfo::FindWordAtTime(uint32_t timeMs) {
    if (!EnsureParsed() || !HasWords())
        return nullptr;
    const size_t bucket = timeMs >> m_bucketShift;
    if (bucket >= m_timeIndex.size())
        return &m_words.back();
    return findAtTime(m_words, m_timeIndex[bucket].word, timeMs);
}

const SentenceInfo* CLyricInfo::Next(const SentenceInfo* sentence) const {
    if (!sentence || sentence == &m_sentences.back())
        return nullptr;
    return sentence + 1;
}

const SentenceInfo* CLyricInfo::Previous(const SentenceInfo* sentence) const {
    if (!sentence || sentence == &m_sentences.front())
        return nullptr;
    return sentence - 1;
}

float CLyricInfo::SungPercent(uint32_t timeMs, const SentenceInfo& sentence) {
    if (!sentence.firstWord) {
        const float span = static_cast<float>(int64_t(sentence.end) - sentence.start);
        return clampUnit(span > 0 ? static_cast<float>(int64_t(timeMs) - sentence.start) / span : 1.0f);
    }
    // A sentence without text bytes counts as sung through once it has begun.
    if (sentence.textLength == 0)
        return 1;
    const WordInfo* word = FindWordAtTime(timeMs);
    // A word that ends where it starts is sung through at once.
    float f = 1;
    if (word->end > word->start)
        f = static_cast<float>(int64_t(timeMs) - word->start) / static_cast<float>(word->end - word->start);
    f = std::min(f, 1.0f);
    const float sung = static_cast<float>(word->textOffset) + f * static_cast<float>(word->textLength);
    return clampUnit(sung / static_cast<float>(sentence.textLength));
}

bool CLyricInfo::GetPositionInfo(uint32_t timeMs, LyricPositionInfo* info) {
    if (!info)
        return false;
    *info = {};
    if (!EnsureParsed())
        return false;
    const SentenceInfo* current = FindSentenceAtTime(timeMs);
    info->pCurrentSentenceInfo = current;
    info->pPreSentenceInfo = Previous(current);
    info->pPostSentenceInfo = Next(current);
    const uint32_t spanStart = current->firstWord ? current->firstWord->start : current->start;
    const uint32_t spanEnd = current->lastWord ? current->lastWord->end : current->end;
    if (timeMs <= spanStart) {
        info->fCurrentPercent = 0;
        info->eumCountDownStage = GetCountDownStage(timeMs, *info);
    } else if (timeMs <= spanEnd) {
        info->eumCountDownStage = 0;
        info->fCurrentPercent = SungPercent(timeMs, *current);
    } else {
        info->eumCountDownStage = GetCountDownStage(timeMs, *info);
        if (info->eumCountDownStage == 0) {
            info->fCurrentPercent = 1;
        } else {
            // The count-down belongs to the next sentence, so the record moves on to it.
            info->pPreSentenceInfo = current;
            info->pCurrentSentenceInfo = info->pPostSentenceInfo;
            info->pPostSentenceInfo = Next(info->pCurrentSentenceInfo);
            info->fCurrentPercent = 0;
        }
    }
    const SentenceInfo* now = info->pCurrentSentenceInfo;
    const SentenceInfo* next = info->pPostSentenceInfo;
    // After a long pause the next line is not shown in advance.
    if (HasWords() && now && now->lastWord && next && next->firstWord &&
        int64_t(next->firstWord->start) - int64_t(now->lastWord->end) > kCountDownGapMs)
        info->pPostSentenceInfo = nullptr;
    return true;
}

int CLyricInfo::GetCountDownStage(uint32_t timeMs, const LyricPositionInfo& info) {
    const SentenceInfo* current = info.pCurrentSentenceInfo;
    const SentenceInfo* next = info.pPostSentenceInfo;
    if (!HasWords() || !current || !current->firstWord || !next)
        return 0;
    const int64_t t = timeMs;
    const int64_t firstStart = current->firstWord->start;
    bool applies = false;
    int64_t remaining = 0;
    if (t < firstStart) {
        if (const SentenceInfo* previous = info.pPreSentenceInfo) {
            const int64_t previousEnd = previous->lastWord ? previous->lastWord->end : previous->end;
            applies = firstStart - previousEnd > kCountDownGapMs;
        } else {
            applies = current->start > kCountDownGapMs;
        }
        remaining = firstStart - t;
    } else {
        const int64_t lastEnd = current->lastWord->end;
        if (lastEnd >= t)
            return 0;
        if (next->firstWord) {
            applies = int64_t(next->firstWord->start) - lastEnd > kCountDownGapMs;
            remaining = int64_t(next->firstWord->start) - t;
        }
    }
    return applies ? stageForRemaining(remaining) : 0;
}

bool CLyricInfo::GetDrawWindow(uint32_t timeMs, double screenWidth, LyricDrawWindow* window) {
    if (!window)
        return false;
    *window = {};
    if (!EnsureParsed())
        return false;
    window->pWordCurrent = FindWordAtTime(timeMs);
    window->pWordLeft = FindWordAtTime(timeMs > 650 ? timeMs - 650 : 0);
    // One point stands for 10 ms; the present lies 65 points from the left edge.
    const double rightTime = timeMs + (screenWidth - 65) * 1000 / 100;
    const double limited = std::clamp(rightTime, 0.0, double(std::numeric_limits<uint32_t>::max()));
    const WordInfo* right = FindWordAtTime(static_cast<uint32_t>(limited));
    if (right && right != &m_words.back())
        ++right;
    window->pWordRight = right;
    window->pCurrentSentence = FindSentenceAtTime(timeMs);
    return true;
}
