#include "ui/gifts/GiftsNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/gifts/GiftTableViewController.h"
#include "ui/gifts/VLGiftMoneyView.h"

void GiftsNeighbours::install() {
    auto& neighbours = VLNeighbours::shared();
    neighbours.setGiftMoneyPresenter([](const std::shared_ptr<UIView>& view, bool animated) {
        VLGiftMoneyView::appearInView(view, animated);
    });
    neighbours.setGiftTableViewControllerMaker([] { return std::make_shared<GiftTableViewController>(); });
}
