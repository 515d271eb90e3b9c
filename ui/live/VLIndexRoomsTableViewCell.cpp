/*
 * Builds a row of three room tiles, fills them from a list of rooms and passes a tap on a tile to
 * the delegate. The tiles are made once, in the constructor, and only refilled afterwards. The
 * delegate is held weakly, so a tap after it has gone does nothing.
 */
#include "ui/live/VLIndexRoomsTableViewCell.h"

#include "platform/graphics/UIScreen.h"
#include "ui/live/VLRoomView.h"

namespace {

constexpr double kTop = 5;
constexpr double kIndexGap = 1;
constexpr double kBottom = 10;

} // namespace

VLIndexRoomsTableViewCell::VLIndexRoomsTableViewCell(UITableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : VLBaseTableViewCell(style, reuseIdentifier) {
    m_leftRoomView = makeRoomView(0);
    m_midRoomView = makeRoomView(1);
    m_rightRoomView = makeRoomView(2);
}

double VLIndexRoomsTableViewCell::tileWidth() {
    // Four one-point gaps, two outer and two inner, are taken off first: a screen 320 wide gives
    // 316 / 3, about 105.3.
    return (UIScreen::mainScreen().bounds().size.width - 4) / 3;
}

double VLIndexRoomsTableViewCell::cellHeight() {
    // kBottom also covers the kTop points above the tiles, which leaves 5 points free below them.
    return tileWidth() + VLRoomView::kNameLineHeight + kBottom;
}

std::shared_ptr<VLRoomView> VLIndexRoomsTableViewCell::makeRoomView(int column) {
    const double side = tileWidth();
    auto view = std::make_shared<VLRoomView>(
        CGRectMake(kIndexGap + column * (side + kIndexGap), kTop, side, side + VLRoomView::kNameLineHeight));
    // The tile's own handler takes a plain pointer, since a shared one would let the tile keep
    // itself alive.
    VLRoomView* tile = view.get();
    view->addTarget(
        this, [this, tile](UIControl&, UIEvent*) { roomViewClick(*tile); }, UIControlEventTouchUpInside);
    contentView()->addSubview(view);
    return view;
}

void VLIndexRoomsTableViewCell::updateCellWithData(const std::vector<std::shared_ptr<VLRoomInfo>>& rooms) {
    const std::shared_ptr<VLRoomView>* views[] = {&m_leftRoomView, &m_midRoomView, &m_rightRoomView};
    for (size_t i = 0; i < 3 && i < rooms.size(); ++i)
        (*views[i])->updateRoomInfo(rooms[i]);
}

void VLIndexRoomsTableViewCell::roomViewClick(VLRoomView& roomView) {
    if (auto delegate = m_delegate.lock())
        delegate->roomViewClick(roomView);
}
