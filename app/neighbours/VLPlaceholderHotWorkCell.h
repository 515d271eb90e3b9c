/*
 * Answers the works grid row's interface with zero tiles, so a host that loops up to
 * hotWorkItemCount() never reaches setHotWorkItemContent. That call ignores its arguments, and the
 * item delegate is not kept.
 */
#pragma once

#include "app/neighbours/IVLHotWorkTableViewCell.h"
#include "platform/ui/UITableViewCell.h"

#include <string>

// Stands for a works grid row: a row without tiles.
class VLPlaceholderHotWorkCell : public UITableViewCell, public IVLHotWorkTableViewCell {
public:
    explicit VLPlaceholderHotWorkCell(const std::string& reuseIdentifier)
        : UITableViewCell(UITableViewCellStyle::Default, reuseIdentifier) {}

    void setContentItemDelegate(const std::weak_ptr<HotWorkConrtentItemDelegate>&) override {}
    size_t hotWorkItemCount() const override { return 0; }
    void setHotWorkItemContent(size_t, const std::shared_ptr<OpusBaseInfo>&, int64_t, int64_t,
                               bool) override {}
};
