/*
 * Adds up heights into y positions and answers where a section or row lies and what lies at a
 * given y. The order of calls matters: reset(), then addSection() for each section from the top
 * down, then finish(), which settles the footer's top and the content height. Since unusable
 * heights count as 0, positions never decrease, and the lookups can use binary search.
 */
#include "platform/ui/TableGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Heights from a delegate may be anything; below zero or not a number is nothing.
double sane(double h) {
    return std::isfinite(h) && h > 0 ? h : 0;
}
} // namespace

void TableGeometry::reset(double tableHeaderHeight) {
    m_sections.clear();
    m_top = sane(tableHeaderHeight);
    // Until finish() runs, the content height is that of the table header alone.
    m_footerTop = m_height = m_top;
}

void TableGeometry::addSection(double headerHeight, const std::vector<double>& rowHeights,
                               double footerHeight) {
    Section section;
    section.top = m_sections.empty() ? m_top : m_sections.back().bottom();
    section.headerHeight = sane(headerHeight);
    // With the section at 50, a header of 20 and two rows of 44, rowTops becomes 70, 114, 158. The
    // first entry is stored even without rows, so back() and Section::bottom() have a value to
    // read.
    section.rowTops.reserve(rowHeights.size() + 1);
    double y = section.top + section.headerHeight;
    section.rowTops.push_back(y);
    for (double h : rowHeights) {
        y += sane(h);
        section.rowTops.push_back(y);
    }
    section.footerHeight = sane(footerHeight);
    m_sections.push_back(std::move(section));
}

void TableGeometry::finish(double tableFooterHeight) {
    m_footerTop = m_sections.empty() ? m_top : m_sections.back().bottom();
    m_height = m_footerTop + sane(tableFooterHeight);
}

long TableGeometry::numberOfRows(long section) const {
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<long>(m_sections[static_cast<size_t>(section)].rowTops.size()) - 1;
}

bool TableGeometry::contains(NSIndexPath path) const {
    return path.row >= 0 && path.row < numberOfRows(path.section);
}

CGRect TableGeometry::rowRect(NSIndexPath path, double width) const {
    if (!contains(path))
        return CGRectZero;
    const auto& tops = m_sections[static_cast<size_t>(path.section)].rowTops;
    auto r = static_cast<size_t>(path.row);
    return CGRectMake(0, tops[r], width, tops[r + 1] - tops[r]);
}

CGRect TableGeometry::headerRect(long section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    return CGRectMake(0, s.top, width, s.headerHeight);
}

CGRect TableGeometry::footerRect(long section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    // The last entry of rowTops is where the rows end, or the header when there are no rows.
    return CGRectMake(0, s.rowTops.back(), width, s.footerHeight);
}

CGRect TableGeometry::sectionRect(long section, double width) const {
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    const Section& s = m_sections[static_cast<size_t>(section)];
    return CGRectMake(0, s.top, width, s.bottom() - s.top);
}

long TableGeometry::sectionAt(double y) const {
    // Finds the first section that starts below y and steps back one. The result is -1 above the
    // first section, and the last section for a y beyond the end, so callers check the lower edge
    // themselves.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), y,
                               [](double value, const Section& s) { return value < s.top; });
    return static_cast<long>(it - m_sections.begin()) - 1;
}

std::optional<NSIndexPath> TableGeometry::rowAt(double y) const {
    long s = sectionAt(y);
    if (s < 0)
        return std::nullopt;
    const auto& tops = m_sections[static_cast<size_t>(s)].rowTops;
    // A y in the section's header or footer belongs to no row.
    if (y < tops.front() || y >= tops.back())
        return std::nullopt;
    // Of rows that share a top, the last is taken, which passes over rows of no height: with tops
    // 70, 70, 114, y = 70 gives row 1.
    auto it = std::upper_bound(tops.begin(), tops.end(), y);
    return NSIndexPath{s, static_cast<long>(it - tops.begin()) - 1};
}

std::vector<long> TableGeometry::sectionsIn(double top, double bottom) const {
    std::vector<long> list;
    // sectionAt() is -1 when top lies above the first section; the search then starts at section
    // 0.
    for (long s = std::max(0L, sectionAt(top)); s < numberOfSections(); ++s) {
        const Section& section = m_sections[static_cast<size_t>(s)];
        if (section.top >= bottom)
            break;
        if (section.bottom() > top)
            list.push_back(s);
    }
    return list;
}

void TableGeometry::forEachRowIn(double top, double bottom,
                                 const std::function<void(NSIndexPath)>& visit) const {
    for (long s : sectionsIn(top, bottom)) {
        const auto& tops = m_sections[static_cast<size_t>(s)].rowTops;
        // Starts at the row that reaches across top, without walking the rows above it. If top is
        // in the header, r is 0; if it is in the footer, r is past the last row and nothing is
        // visited.
        auto first = std::upper_bound(tops.begin(), tops.end(), top);
        long r = std::max(0L, static_cast<long>(first - tops.begin()) - 1);
        for (; r + 1 < static_cast<long>(tops.size()); ++r) {
            auto u = static_cast<size_t>(r);
            if (tops[u] >= bottom)
                break;
            if (tops[u + 1] > top)
                visit({s, r});
        }
    }
}

} // namespace platform
