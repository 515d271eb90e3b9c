#pragma once

#include "platform/ui/UITableViewHeaderFooterView.h"

#include <memory>

class UIButton;
class UILabel;
class UITapGestureRecognizer;
class VLTableViewCellHeader;

class VLTableViewCellHeaderDelegate {
public:
    virtual ~VLTableViewCellHeaderDelegate() = default;
    // The "more" part of a header was tapped; its section says which.
    virtual void moreBtnClicked(VLTableViewCellHeader&) {}
};

// The section header of the grouped lists. Styles 0 and 1 show a title (0
// inside a full-width "更多" button), 2 and 3 an icon, a title and a bottom
// line (2 with a disclosure arrow and tappable as a whole); any other style
// shows nothing but keeps its section.
class VLTableViewCellHeader : public UITableViewHeaderFooterView {
public:
    VLTableViewCellHeader(CGRect frame, long section, int style);

    void setFrame(CGRect frame, long section, int style);
    using UIView::setFrame;

    long section() const { return m_sectionIndex; }
    void setSection(long section) { m_sectionIndex = section; }
    int style() const { return m_style; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIButton>& moreBtn() const { return m_moreBtn; }
    std::shared_ptr<VLTableViewCellHeaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLTableViewCellHeaderDelegate> delegate) { m_delegate = std::move(delegate); }

    static double heightForHeaderWithStyle(int style);
    void moreBtnClick();

private:
    void initOnlyTextStyle(CGRect frame);
    void initIconStyleWithFrame(CGRect frame);
    void clearContent();

    long m_sectionIndex = 0;
    int m_style = 0;
    std::shared_ptr<UITapGestureRecognizer> m_tap;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIButton> m_moreBtn;
    std::weak_ptr<VLTableViewCellHeaderDelegate> m_delegate;
};
