/*
 * Edits text and runs in place while keeping the runs sorted and gapless. Attribute changes share
 * editRuns(), which isolates the range, applies a callback and merges again; appending and
 * replacing also change the text, so they update m_text, m_runs and m_length together.
 */
#include "platform/graphics/NSMutableAttributedString.h"

#include "platform/graphics/Utf16.h"

void NSMutableAttributedString::editRuns(NSRange range, const std::function<void(NSAttributes&)>& edit) {
    range = clamp(range);
    if (range.length == 0)
        return;
    // After both cuts every run lies wholly inside or outside the range: {0, 10} edited over {2,
    // 3} becomes {0, 2}, {2, 3}, {5, 5}, and only the middle one changes.
    splitAt(range.location);
    splitAt(range.location + range.length);
    for (Run& run : m_runs)
        if (run.range.location >= range.location && run.range.location < range.location + range.length)
            edit(run.attributes);
    // The edit may have made neighbours equal.
    mergeRuns();
}

void NSMutableAttributedString::addAttribute(const std::string& name, const NSAttributeValue& value,
                                             NSRange range) {
    editRuns(range, [&](NSAttributes& attributes) { attributes[name] = value; });
}

void NSMutableAttributedString::addAttributes(const NSAttributes& added, NSRange range) {
    editRuns(range, [&](NSAttributes& attributes) {
        for (const auto& [name, value] : added)
            attributes[name] = value;
    });
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
    editRuns(range, [&](NSAttributes& existing) { existing = attributes; });
}

void NSMutableAttributedString::removeAttribute(const std::string& name, NSRange range) {
    editRuns(range, [&](NSAttributes& attributes) { attributes.erase(name); });
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& other) {
    for (Run run : other.runs()) {
        // Shifts by the old length, so m_length may grow only after the loop.
        run.range.location += m_length;
        m_runs.push_back(std::move(run));
    }
    m_text += other.string();
    m_length += other.length();
    mergeRuns();
}

// The new text takes the attributes of the first character it replaces, or of
// the character before it when nothing is replaced.
void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
    range = clamp(range);
    std::string inserted = platform::Utf16::makeValid(text);
    unsigned long insertedLength = platform::Utf16::length(inserted);
    unsigned long probe = range.length > 0 ? range.location : (range.location > 0 ? range.location - 1 : 0);
    // Read before the runs are touched; in an empty text this finds nothing and the new text has
    // no attributes.
    NSAttributes attributes = attributesAtIndex(probe);

    size_t from = platform::Utf16::byteOffset(m_text, range.location);
    size_t to = platform::Utf16::byteOffset(m_text, range.location + range.length);
    m_text.replace(from, to - from, inserted);

    // The runs still use the old positions here, although the bytes have already been replaced.
    splitAt(range.location);
    splitAt(range.location + range.length);
    std::vector<Run> runs;
    bool placed = false;
    // Replacing {2, 3} in ten units with five new ones drops the middle run, places {2, 5} and
    // moves {5, 5} to 5 - 3 + 5 = 7; the length becomes 12.
    for (Run& run : m_runs) {
        unsigned long start = run.range.location;
        if (start >= range.location && start < range.location + range.length)
            continue;
        if (!placed && start >= range.location + range.length) {
            runs.push_back({{range.location, insertedLength}, attributes});
            placed = true;
        }
        if (start >= range.location + range.length)
            run.range.location = start - range.length + insertedLength;
        runs.push_back(std::move(run));
    }
    // No run follows the range when it reaches the end of the text, so the new one goes last.
    if (!placed)
        runs.push_back({{range.location, insertedLength}, attributes});
    m_runs = std::move(runs);
    m_length = m_length - range.length + insertedLength;
    // Also removes the zero-length run left by a pure deletion.
    mergeRuns();
}
