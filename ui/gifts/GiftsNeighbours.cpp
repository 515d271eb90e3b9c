#include "ui/gifts/GiftsNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/gifts/VLGiftMoneyView.h"

void GiftsNeighbours::install() {
    VLNeighbours::shared().setGiftMoneyPresenter([](const std::shared_ptr<UIView>& view, bool animated) {
        VLGiftMoneyView::appearInView(view, animated);
    });
}
