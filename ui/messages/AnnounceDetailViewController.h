#pragma once

#include "app/Base/BaseViewController.h"

#include <memory>

class AnnounceInfo;
class UIScrollView;
class UITextView;
class VLErrorView;

// One announcement: its title in the bar and its body below, each paragraph
// set apart by a blank line; "公告内容加载失败" when it has no body.
class AnnounceDetailViewController : public BaseViewController {
public:
    static constexpr const char* kNoContent = "公告内容加载失败";

    explicit AnnounceDetailViewController(std::shared_ptr<AnnounceInfo> info);

    void viewDidLoad() override;

    const std::shared_ptr<AnnounceInfo>& info() const { return m_info; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UITextView>& textView() const { return m_textView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }

    // The body as shown: every line feed doubled.
    static std::string displayText(const std::string& content);

private:
    std::shared_ptr<AnnounceInfo> m_info;
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<UITextView> m_textView;
    std::shared_ptr<VLErrorView> m_errorView;
};
