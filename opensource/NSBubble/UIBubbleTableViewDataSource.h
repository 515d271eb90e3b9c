#pragma once

#include <memory>

class NSBubbleData;
class UIBubbleTableView;

// Where the bubble table's messages come from; row 0 is the oldest, at the top.
class UIBubbleTableViewDataSource {
public:
    virtual ~UIBubbleTableViewDataSource() = default;
    virtual long rowsForBubbleTable(UIBubbleTableView& table) = 0;
    virtual std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView& table, long row) = 0;
};
