#pragma once

#include "app/neighbours/IVLSingViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the sing screen; it records nothing, so there is nothing to close.
class VLPlaceholderSingScreen : public VLPlaceholderScreen, public IVLSingViewController {
public:
    VLPlaceholderSingScreen() : VLPlaceholderScreen("VLSingViewController", false) {}

    void closeView() override {}
};
