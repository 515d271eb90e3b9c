/*
 * One class implements five screen interfaces, so the same type can fill any tab and differs only
 * in the class name used as its title. A single override here serves each interface that declares
 * that signature.
 */
#pragma once

#include "app/neighbours/IVLFamilyViewController.h"
#include "app/neighbours/IVLLiveIndexViewController.h"
#include "app/neighbours/IVLMusicViewController.h"
#include "app/neighbours/IVLPKViewController.h"
#include "app/neighbours/IVLSquareViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for any of the five tab screens; every call does nothing.
class VLPlaceholderTabScreen : public VLPlaceholderScreen,
                               public IVLSquareViewController,
                               public IVLFamilyViewController,
                               public IVLMusicViewController,
                               public IVLLiveIndexViewController,
                               public IVLPKViewController {
public:
    // The true marks a tab-level screen, which gets the two menu buttons instead of the bottom
    // back bar.
    explicit VLPlaceholderTabScreen(std::string className)
        : VLPlaceholderScreen(std::move(className), true) {}

    void setScrollToTop(bool) override {}
    void checkMusicLibraryDataArray() override {}
    void stopOpusMedia() override {}
    void cancelSearchWithAnimation(bool) override {}
    void fetchUserInfo() override {}
};
