#include "ui/account/AccountNeighbours.h"

#include "app/neighbours/VLNeighbours.h"
#include "ui/account/VLLoginViewController.h"

void AccountNeighbours::install() {
    VLNeighbours::shared().setLoginViewControllerMaker(
        [] { return std::make_shared<VLLoginViewController>(); });
}
