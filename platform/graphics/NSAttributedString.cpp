/*
 * Holds text as a byte string beside a sorted list of attribute runs counted in UTF-16 units;
 * Utf16::byteOffset() translates whenever a range has to cut the bytes. The runs adjoin without
 * gaps, and splitAt() and mergeRuns() let the mutable subclass edit them and restore that form.
 * Measuring and drawing each build a fresh TextLayout from the string, so no layout is cached that
 * an edit could make stale.
 */
#include "platform/graphics/NSAttributedString.h"

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/Utf16.h"

const char* const NSFontAttributeName = "NSFont";
const char* const NSForegroundColorAttributeName = "NSColor";
const char* const NSParagraphStyleAttributeName = "NSParagraphStyle";
const char* const NSAttachmentAttributeName = "NSAttachment";
const char* const NSLinkAttributeName = "NSLink";

NSAttributedString::NSAttributedString(const std::string& text, const NSAttributes& attributes)
    : m_text(platform::Utf16::makeValid(text)) {
    // Measured on the repaired text, so that m_length agrees with m_text. Empty text gets no run,
    // and its attributes are dropped.
    m_length = platform::Utf16::length(m_text);
    if (m_length > 0)
        m_runs.push_back({{0, m_length}, attributes});
}

NSRange NSAttributedString::clamp(NSRange range) const {
    unsigned long start = std::min(range.location, m_length);
    // Compares with the room left instead of adding first, so a huge length cannot overflow. With
    // m_length 10, {4, maximum} becomes {4, 6} and {12, 3} becomes {10, 0}.
    unsigned long end = range.length > m_length - start ? m_length : start + range.length;
    return {start, end - start};
}

NSAttributes NSAttributedString::attributesAtIndex(unsigned long index, NSRange* effectiveRange) const {
    for (const Run& run : m_runs) {
        if (index >= run.range.location && index < run.range.location + run.range.length) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    // An index outside the text yields no attributes and an empty range at that index.
    if (effectiveRange)
        *effectiveRange = {index, 0};
    return {};
}

NSAttributedString NSAttributedString::attributedSubstringFromRange(NSRange range) const {
    range = clamp(range);
    NSAttributedString result;
    size_t from = platform::Utf16::byteOffset(m_text, range.location);
    size_t to = platform::Utf16::byteOffset(m_text, range.location + range.length);
    result.m_text = m_text.substr(from, to - from);
    result.m_length = range.length;
    for (const Run& run : m_runs) {
        // Each run is intersected with the range, then shifted to start from zero: runs {0, 5} and
        // {5, 5} cut by {3, 4} become {0, 2} and {2, 2}.
        unsigned long s = std::max(run.range.location, range.location);
        unsigned long e = std::min(run.range.location + run.range.length, range.location + range.length);
        if (s < e)
            result.m_runs.push_back({{s - range.location, e - s}, run.attributes});
    }
    return result;
}

// Makes index a run boundary; nothing happens if it already is one or lies outside the text.
// Splitting {0, 10} at 4 gives {0, 4} and {4, 6}.
void NSAttributedString::splitAt(unsigned long index) {
    for (size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        if (index > run.range.location && index < run.range.location + run.range.length) {
            // The tail is worked out before the head is shortened, as it needs the old length. The
            // insertion may move the vector's storage, so run must not be used after it.
            Run tail{{index, run.range.location + run.range.length - index}, run.attributes};
            run.range.length = index - run.range.location;
            m_runs.insert(m_runs.begin() + static_cast<long>(i) + 1, std::move(tail));
            return;
        }
    }
}

// Drops empty runs and joins neighbours with equal attributes. It relies on the runs being in
// order and adjoining, since it adds lengths without looking at locations.
void NSAttributedString::mergeRuns() {
    std::vector<Run> merged;
    for (Run& run : m_runs) {
        if (run.range.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size, unsigned options) const {
    platform::TextLayout::Options layoutOptions;
    bool multiline = options & NSStringDrawingUsesLineFragmentOrigin;
    layoutOptions.width = size.width > 0 ? size.width : -1;
    layoutOptions.maxLines = multiline ? 0 : 1;
    // The height counts only with this option; otherwise the text is measured at its full height.
    if (options & NSStringDrawingTruncatesLastVisibleLine) {
        layoutOptions.height = size.height > 0 ? size.height : -1;
        layoutOptions.truncateLastLine = true;
    }
    platform::TextLayout layout(*this, layoutOptions);
    return {{0, 0}, layout.size()};
}

CGSize NSAttributedString::size() const {
    return boundingRectWithSize({0, 0}, 0).size;
}

void NSAttributedString::drawInRect(CGRect rect) const {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    platform::TextLayout::Options options;
    options.width = rect.size.width;
    options.height = rect.size.height;
    platform::TextLayout layout(*this, options);
    layout.draw(*context, rect.origin);
}

void NSAttributedString::drawAtPoint(CGPoint point) const {
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    platform::TextLayout layout(*this, {});
    layout.draw(*context, point);
}

// Runs are compared as stored, so the same look split differently would count as unequal; merging
// after edits keeps that from happening.
bool NSAttributedString::operator==(const NSAttributedString& other) const {
    if (m_text != other.m_text || m_runs.size() != other.m_runs.size())
        return false;
    for (size_t i = 0; i < m_runs.size(); ++i)
        if (m_runs[i].range != other.m_runs[i].range || m_runs[i].attributes != other.m_runs[i].attributes)
            return false;
    return true;
}
