#include "opensource/NSBubble/UIBubbleTableView.h"

#include "opensource/NSBubble/UIBubblePictureTableViewCell.h"
#include "opensource/NSBubble/UIBubbleSystemMsgTableViewCell.h"
#include "opensource/NSBubble/UIBubbleTextTableViewCell.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr long kHeaderSection = 0;
constexpr long kBubbleSection = 1;
constexpr double kHeaderRowHeight = 25;
constexpr double kSecondsPerDay = 86400;
constexpr const char* kHeaderCellId = "headercellId";
constexpr const char* kCopyAction = "copy:";
constexpr const char* kDeleteAction = "deleteItemClick:";

} // namespace

// The table's own data source and delegate, owned by the table, so the base
// table can hold them weakly from the start.
class UIBubbleTableView::Relay : public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit Relay(UIBubbleTableView& table) : m_table(table) {}

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override {
        return section == kHeaderSection ? 1 : static_cast<long>(m_table.m_bubbleArray.size());
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath path) override {
        if (path.section == kHeaderSection)
            return kHeaderRowHeight;
        const auto& rows = m_table.m_bubbleArray;
        return path.row < static_cast<long>(rows.size()) ? rows[static_cast<size_t>(path.row)]->height : 0;
    }
    double heightForHeaderInSection(UITableView&, long) override { return 0; }
    double heightForFooterInSection(UITableView&, long) override { return 0; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, NSIndexPath path) override {
        return m_table.cellForRow(path);
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { m_table.scrollViewDidEndDecelerating(); }

private:
    UIBubbleTableView& m_table;
};

UIBubbleTableView::UIBubbleTableView(CGRect frame)
    : UITableView(frame, UITableViewStyle::Plain), m_relay(std::make_shared<Relay>(*this)) {
    assert(style() == UITableViewStyle::Plain);
    setBackgroundColor(UIColor::clearColor());
    setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    setDataSource(m_relay);
    setTableDelegate(m_relay);
    m_headerView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    m_headerView->setFrame(CGRectMake(0, 0, 320, 40));
    m_headerView->setBackgroundColor(UIColor::clearColor());
    m_measurer = std::make_shared<EmojiLabel>(CGRectMake(0, 0, UIBubbleTableViewCell::kTextWidth, 1));
    UIBubbleTableViewCell::configureContentLabel(*m_measurer);
    registerCells();
}

UIBubbleTableView::~UIBubbleTableView() = default;

const char* UIBubbleTableView::getCellIdAccordingBubbleData(const NSBubbleDataInternal& row) {
    const NSBubbleData& data = *row.data;
    if (data.isTextMsg())
        return "tblTextBubbleCell";
    if (data.isSystemMsg())
        return "tblSystemMsgBubbleCell";
    if (data.isPictureMsg())
        return "tblPictureBubbleCell";
    return "tblBubbleCell";
}

void UIBubbleTableView::registerCells() {
    registerClass(kHeaderCellId, [](const std::string& id) {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, id);
    });
    auto bubbleCell = [this](auto make) {
        return [this, make](const std::string& id) -> std::shared_ptr<UITableViewCell> {
            std::shared_ptr<UIBubbleTableViewCell> cell = make(id);
            cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
            std::weak_ptr<UIBubbleTableView> weak =
                std::static_pointer_cast<UIBubbleTableView>(shared_from_this());
            cell->addGestureRecognizer(
                std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& g) {
                    if (auto table = weak.lock())
                        table->onLongPressed(g);
                }));
            return cell;
        };
    };
    registerClass("tblTextBubbleCell", bubbleCell([](const std::string& id) {
                      return std::make_shared<UIBubbleTextTableViewCell>(id);
                  }));
    registerClass("tblSystemMsgBubbleCell", bubbleCell([](const std::string& id) {
                      return std::make_shared<UIBubbleSystemMsgTableViewCell>(id);
                  }));
    registerClass("tblPictureBubbleCell", bubbleCell([](const std::string& id) {
                      return std::make_shared<UIBubblePictureTableViewCell>(id);
                  }));
    registerClass("tblBubbleCell", bubbleCell([](const std::string& id) {
                      return std::make_shared<UIBubbleTableViewCell>(id);
                  }));
}

void UIBubbleTableView::reloadData() {
    rebuildRows();
    UITableView::reloadData();
}

void UIBubbleTableView::rebuildRows() {
    m_bubbleArray.clear();
    auto source = m_bubbleDataSource.lock();
    if (!source)
        return;
    const long count = source->rowsForBubbleTable(*this);
    std::vector<std::shared_ptr<NSBubbleData>> messages;
    for (long row = 0; row < count; ++row) {
        auto message = source->bubbleTableViewDataForRow(*this, row);
        assert(message && "the data source answers every row with a message");
        if (message)
            messages.push_back(std::move(message));
    }
    // The header format follows each message's age at this reload.
    const NSDate now;
    const NSDateFormatter dayFormat("yyyy-MM-dd");
    const NSDateFormatter timeFormat("HH:mm");
    NSDate last = NSDate::dateWithTimeIntervalSince1970(0);
    m_bubbleArray.reserve(messages.size());
    for (const auto& message : messages) {
        auto row = makeRow(message, now);
        if (message->date().timeIntervalSinceDate(last) > m_snapInterval) {
            const bool old = now.timeIntervalSinceDate(message->date()) > kSecondsPerDay;
            row->header = (old ? dayFormat : timeFormat).stringFromDate(message->date());
            row->height += 35;
        } else {
            row->height += 20;
        }
        m_bubbleArray.push_back(std::move(row));
        last = message->date();
    }
}

std::shared_ptr<NSBubbleDataInternal> UIBubbleTableView::makeRow(const std::shared_ptr<NSBubbleData>& message,
                                                                 const NSDate&) {
    auto row = std::make_shared<NSBubbleDataInternal>();
    row->data = message;
    // Measured with the label the text cell draws with, at the bubble's width.
    m_measurer->setText(message->text().value_or(""));
    row->labelSize = m_measurer->sizeThatFits(CGSizeMake(UIBubbleTableViewCell::kTextWidth, 1));
    row->height = bubbleHeight(*message, row->labelSize);
    return row;
}

double UIBubbleTableView::bubbleHeight(const NSBubbleData& message, CGSize labelSize) const {
    if (message.isSystemMsg())
        return 20;
    if (message.text())
        return labelSize.height + 5 + 11;
    const auto& view = message.imageView();
    const auto image = view ? view->image() : nullptr;
    if (!image || image->size().width <= 0)
        return 100;
    const CGSize size = image->size();
    const double width = std::min(size.width, 120.0);
    return width * size.height / size.width + 5 + 11;
}

std::shared_ptr<UITableViewCell> UIBubbleTableView::cellForRow(NSIndexPath path) {
    if (path.section == kHeaderSection) {
        auto cell = dequeueReusableCellWithIdentifier(kHeaderCellId);
        // Nothing starts the indicator: the top row stays blank.
        cell->contentView()->addSubview(m_headerView);
        cell->contentView()->setBackgroundColor(UIColor::clearColor());
        cell->setBackgroundColor(UIColor::clearColor());
        return cell;
    }
    const auto& row = m_bubbleArray.at(static_cast<size_t>(path.row));
    auto cell = std::static_pointer_cast<UIBubbleTableViewCell>(
        dequeueReusableCellWithIdentifier(getCellIdAccordingBubbleData(*row)));
    // Cells lay themselves out against the table's width (a new cell is not
    // yet as wide as the table it goes into).
    CGRect frame = cell->frame();
    frame.size.width = bounds().size.width;
    cell->setFrame(frame);
    cell->setIndexPath(path);
    cell->setDelegate(m_bubbleDelegate);
    cell->setIsShowNickName(m_isShowNickName);
    cell->setDataInternal(row);
    cell->setTag(path.row);
    cell->contentView()->setBackgroundColor(UIColor::clearColor());
    cell->setBackgroundColor(UIColor::clearColor());
    return cell;
}

std::optional<long> UIBubbleTableView::currentRow(const UIBubbleTableViewCell& cell) const {
    auto path = indexPathForCell(&cell);
    if (!path || path->section != kBubbleSection || path->row < 0 ||
        path->row >= static_cast<long>(m_bubbleArray.size()))
        return std::nullopt;
    return path->row;
}

void UIBubbleTableView::onLongPressed(UIGestureRecognizer& recognizer) {
    if (recognizer.state() != UIGestureRecognizerState::Began)
        return;
    auto cell = std::dynamic_pointer_cast<UIBubbleTableViewCell>(recognizer.view());
    if (!cell || !cell->dataInternal())
        return;
    m_selectedCell = cell;
    const NSBubbleData& message = *cell->dataInternal()->data;
    // Pictures and system lines have no menu.
    if (message.isSystemMsg() || !message.text())
        return;
    // Rows are found where the table shows them now, never by a number the
    // cell kept: after a delete the rows below have moved up.
    auto row = currentRow(*cell);
    if (!row)
        return;
    if (auto d = bubbleDelegate())
        d->longTapBubbleCell();
    cell->becomeFirstResponder();
    auto& menu = UIMenuController::sharedMenuController();
    menu.setMenuItems({{kDeleteTitle, kDeleteAction}});
    // As wide as the cell and centred on the bubble, so the arrow points at
    // its middle on a screen of any width.
    const CGRect p = m_bubbleArray[static_cast<size_t>(*row)]->position;
    const double width = cell->bounds().size.width;
    menu.setTargetRect(CGRectMake(CGRectGetMidX(p) - width / 2, p.origin.y, width, p.size.height),
                       cell.get());
    menu.setMenuVisible(true, true);
}

void UIBubbleTableView::copy() {
    if (m_selectedCell && m_selectedCell->dataInternal())
        UIPasteboard::generalPasteboard().setString(
            m_selectedCell->dataInternal()->data->text().value_or(""));
}

void UIBubbleTableView::deleteItemClick() {
    auto row = m_selectedCell ? currentRow(*m_selectedCell) : std::nullopt;
    if (!row)
        return;
    const auto index = static_cast<size_t>(*row);
    if (auto d = bubbleDelegate())
        d->deleteMessage(m_bubbleArray[index]->data->msgID());
    // The rows below keep their headers and heights until the next reload.
    m_bubbleArray.erase(m_bubbleArray.begin() + static_cast<long>(index));
    deleteRowsAtIndexPaths({NSIndexPath::indexPathForRow(*row, kBubbleSection)},
                           UITableViewRowAnimation::Left);
}

bool UIBubbleTableView::canPerformAction(const std::string& action, const void* sender) const {
    if (action == kCopyAction || action == kDeleteAction)
        return true;
    return UITableView::canPerformAction(action, sender);
}

void UIBubbleTableView::performAction(const std::string& action, const void* sender) {
    if (action == kCopyAction)
        copy();
    else if (action == kDeleteAction)
        deleteItemClick();
    else
        UITableView::performAction(action, sender);
}

std::shared_ptr<UIView> UIBubbleTableView::hitTest(CGPoint point, UIEvent* event) {
    UIMenuController::sharedMenuController().setMenuVisible(false);
    return UITableView::hitTest(point, event);
}

void UIBubbleTableView::scrollViewDidEndDecelerating() {
    if (contentOffset().y > 0)
        return;
    if (auto d = bubbleDelegate())
        d->loadMoreMessage();
}
