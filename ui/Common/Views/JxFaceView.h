#pragma once

#include "platform/ui/UIView.h"
#include "ui/Common/Views/JxFacialView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIPageControl;
class UIScrollView;

class JxFaceViewDelegate {
public:
    virtual ~JxFaceViewDelegate() = default;
    virtual void selectedFace(const std::string& code) = 0;
    virtual void deleteFace() = 0;
    virtual void sendMessage() = 0;
};

// The face keyboard of the chat input: 216 points high, pages of faces
// three rows high with as many columns as the screen width allows, a page
// indicator, and a bar with the face-set button and "发送". A chosen face
// reaches the owner as its text code.
class JxFaceView : public UIView, public JxFacialViewDelegate {
public:
    static constexpr double kHeight = 216;

    // The frame is replaced by the screen's width and 216 high.
    explicit JxFaceView(CGRect frame = CGRectZero);

    void setDelegate(std::weak_ptr<JxFaceViewDelegate> delegate) { m_delegate = std::move(delegate); }

    int64_t pageCount() const { return m_pages; }
    int64_t rows() const { return m_rows; }
    int64_t cols() const { return m_cols; }
    int64_t slotsPerPage() const { return m_all; }
    const std::vector<std::string>& facesall() const { return m_facesall; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<UIPageControl>& pageControl() const { return m_pageControl; }
    const std::shared_ptr<UIScrollView>& bottomView() const { return m_bottomView; }
    const std::vector<std::shared_ptr<JxFacialView>>& pages() const { return m_pageViews; }
    const std::shared_ptr<UIButton>& sendButton() const { return m_sendButton; }

    void selectedFacial(const std::string& code) override;
    void deleteFace() override;
    void sendMessage() override;

private:
    class Relay;

    void loadFaces();
    void buildScrollView();
    void buildPageControl();
    void buildBottomView();
    void pagesScrolled();

    int64_t m_pages = 0;
    int64_t m_rows = 3;
    int64_t m_cols = 7;
    int64_t m_all = 21;
    CGSize m_defSize = CGSizeMake(43, 43);
    std::shared_ptr<UIScrollView> m_scrollView;
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<UIPageControl> m_pageControl;
    std::shared_ptr<UIScrollView> m_bottomView;
    std::shared_ptr<UIButton> m_sendButton;
    std::vector<std::shared_ptr<JxFacialView>> m_pageViews;
    std::weak_ptr<JxFaceViewDelegate> m_delegate;
    std::vector<std::string> m_facesall;
    std::map<std::string, std::string> m_emojiDictionary;
};
