/*
 * Counts the reload and stop requests and keeps the last scroll-to-top flag, each readable through
 * a plain getter. No list is loaded and no media is touched; the counters start at zero and are
 * never reset.
 */
#pragma once

#include "app/neighbours/IMyOpusViewController.h"
#include "app/neighbours/VLPlaceholderScreen.h"

// Stands for the list of saved takes: it counts what it was asked.
class VLPlaceholderMyOpusScreen : public VLPlaceholderScreen, public IMyOpusViewController {
public:
    VLPlaceholderMyOpusScreen() : VLPlaceholderScreen("MyOpusViewController", false) {}

    void reloadMySongTableData() override { ++m_reloads; }
    void stopMedia() override { ++m_stops; }
    void setScrollToTop(bool scrollToTop) override { m_scrollToTop = scrollToTop; }

    int reloads() const { return m_reloads; }
    int stops() const { return m_stops; }
    bool scrollsToTop() const { return m_scrollToTop; }

private:
    int m_reloads = 0;
    int m_stops = 0;
    bool m_scrollToTop = false;
};
