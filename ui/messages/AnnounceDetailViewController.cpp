/*
 * Lays out a read-only page for one announcement when its view loads. The record given to the
 * constructor is read in viewDidLoad, so later changes to it do not reach the page. A body goes
 * through displayText into the text view; without one the error view is uncovered instead.
 */
#include "ui/messages/AnnounceDetailViewController.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/messages/AnnounceInfo.h"

namespace {


} // namespace

AnnounceDetailViewController::AnnounceDetailViewController(std::shared_ptr<AnnounceInfo> info)
    : m_info(std::move(info)) {}

// "a\nb" becomes "a\n\nb". Going byte by byte is fine for UTF-8, where a line feed byte never
// occurs inside a longer character.
std::string AnnounceDetailViewController::displayText(const std::string& content) {
    std::string shown;
    for (char c : content) {
        shown.push_back(c);
        if (c == '\n')
            shown.push_back('\n');
    }
    return shown;
}

void AnnounceDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    // A null record, a missing title and an empty one all end in the same fallback title.
    const std::string title = m_info ? m_info->title.value_or("") : "";
    setNavBarTitle(title.empty() ? "公告" : title);
    m_scrollView = std::make_shared<UIScrollView>(
        CGRectMake(0, kNavBarHeight, UIScreen::mainScreen().bounds().size.width,
                   view()->bounds().size.height - kNavBarHeight - kBottomBarHeight));
    view()->addSubview(m_scrollView);
    m_textView = std::make_shared<UITextView>(m_scrollView->bounds());
    m_textView->setBackgroundColor(VLColorConfig::colorWithNormalWhite());
    m_textView->layer()->setCornerRadius(3);
    m_textView->layer()->setBorderColor(VLColorConfig::colorWithLine());
    m_textView->layer()->setBorderWidth(0.5);
    m_textView->setFont(UIFont::systemFontOfSize(15));
    m_textView->setEditable(false);
    m_scrollView->addSubview(m_textView);
    m_errorView = std::make_shared<VLErrorView>(m_textView->frame(), kNoContent);
    m_errorView->setHidden(true);
    view()->addSubview(m_errorView);
    const std::string content = m_info ? m_info->content.value_or("") : "";
    if (content.empty()) {
        m_errorView->setHidden(false);
        return;
    }
    m_textView->setText(displayText(content));
    // Same size as the scroll view itself, so the outer view has no distance to scroll.
    m_scrollView->setContentSize(m_textView->frame().size);
}
