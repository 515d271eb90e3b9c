#pragma once

#include <compare>

// A row in a section of a table or an item in a section of a collection.
struct NSIndexPath {
    long section = 0;
    long row = 0;

    static NSIndexPath indexPathForRow(long row, long section) { return {section, row}; }
    long item() const { return row; }
    auto operator<=>(const NSIndexPath&) const = default;
};
