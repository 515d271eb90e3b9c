#pragma once

#include "platform/ui/UIView.h"

#include <memory>
#include <string>
#include <vector>

class UIPickerView;
class UIPanGestureRecognizer;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual long numberOfComponentsInPickerView(UIPickerView&) = 0;
    virtual long numberOfRowsInComponent(UIPickerView&, long component) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual std::string titleForRow(UIPickerView&, long /*row*/, long /*component*/) { return "?"; }
    virtual double widthForComponent(UIPickerView& picker, long component);
    virtual void didSelectRow(UIPickerView&, long /*row*/, long /*component*/) {}
};

// Columns (components) of rows turned like wheels: a vertical drag over a
// column moves its rows, and letting go settles on the row nearest the
// middle band, which is then selected.
class UIPickerView : public UIView {
public:
    explicit UIPickerView(CGRect frame = CGRectZero);
    ~UIPickerView() override;

    void setDataSource(std::weak_ptr<UIPickerViewDataSource> source) { m_dataSource = std::move(source); }
    void setDelegate(std::weak_ptr<UIPickerViewDelegate> delegate) { m_delegate = std::move(delegate); }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);

    void reloadAllComponents();
    void reloadComponent(long component);
    long numberOfComponents() const { return static_cast<long>(m_rows.size()); }
    long numberOfRowsInComponent(long component) const;
    long selectedRowInComponent(long component) const;
    // Out-of-range rows are clamped to the rows there are.
    void selectRow(long row, long component, bool animated);
    // The column a component takes, in this view's coordinates.
    CGRect rectForComponent(long component) const;
    // The titles shown for a component, top to bottom (for tests and drawing).
    std::vector<std::string> visibleTitlesInComponent(long component) const;

    void drawRect(CGRect rect) override;
    void didMoveToSuperview() override;

private:
    void handlePan();
    double componentWidth(long component) const;

    std::weak_ptr<UIPickerViewDataSource> m_dataSource;
    std::weak_ptr<UIPickerViewDelegate> m_delegate;
    std::vector<long> m_rows;
    std::vector<long> m_selected;
    double m_rowHeight = 32;
    std::shared_ptr<UIPanGestureRecognizer> m_pan;
    long m_dragComponent = -1;
    double m_dragRows = 0; // rows moved by the finger so far
};
