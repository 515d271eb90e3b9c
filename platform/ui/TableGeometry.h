#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/NSIndexPath.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// Where everything of a table lies, from the heights asked of its delegate:
// the table header, then per section its header, rows and footer, then the
// table footer. y grows down from the top of the content.
class TableGeometry {
public:
    void reset(double tableHeaderHeight);
    void addSection(double headerHeight, const std::vector<double>& rowHeights, double footerHeight);
    void finish(double tableFooterHeight);

    long numberOfSections() const { return static_cast<long>(m_sections.size()); }
    long numberOfRows(long section) const;
    bool contains(NSIndexPath path) const;
    double contentHeight() const { return m_height; }
    double tableFooterTop() const { return m_footerTop; }

    CGRect rowRect(NSIndexPath path, double width) const;
    CGRect headerRect(long section, double width) const;
    CGRect footerRect(long section, double width) const;
    // From the top of the header to the bottom of the footer.
    CGRect sectionRect(long section, double width) const;

    std::optional<NSIndexPath> rowAt(double y) const;
    // Sections and rows that reach into [top, bottom).
    std::vector<long> sectionsIn(double top, double bottom) const;
    void forEachRowIn(double top, double bottom, const std::function<void(NSIndexPath)>& visit) const;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops; // one more than the rows: the last is the end of the last row
        double footerHeight = 0;
        double bottom() const { return rowTops.back() + footerHeight; }
    };
    long sectionAt(double y) const;

    std::vector<Section> m_sections;
    double m_top = 0;
    double m_footerTop = 0;
    double m_height = 0;
};

} // namespace platform
