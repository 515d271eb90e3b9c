/*
 * Declares a row that keeps its picture and four labels as shared members and hands them out
 * through const references, so a caller can change a label's text but cannot swap the label
 * itself.
 */
#pragma once

#include "platform/ui/UITableViewCell.h"

#include <memory>

// Forward declarations are enough here because a shared_ptr member may point to an incomplete
// type; code that uses the labels or the picture has to include their full headers.
class UILabel;
class VLFamilyInfo;
class VLWebImageView;

// A family row of a larger picture with its name and number, member and work
// counts and wealth, one line each.
class VLFamilySearchResultTableViewCell : public UITableViewCell {
public:
    VLFamilySearchResultTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateUIWithData(const std::shared_ptr<VLFamilyInfo>& family);
    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& memberCountLabel() const { return m_memberCountLabel; }
    const std::shared_ptr<UILabel>& opusCountLabel() const { return m_opusCountLabel; }
    const std::shared_ptr<UILabel>& richLabel() const { return m_richLabel; }

private:
    std::shared_ptr<UILabel> addLabel(const std::string& text);

    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_memberCountLabel;
    std::shared_ptr<UILabel> m_opusCountLabel;
    std::shared_ptr<UILabel> m_richLabel;
};
