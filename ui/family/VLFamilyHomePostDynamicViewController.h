#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLPicturePickerView.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;

// Where a family member writes a post: a text of at most 140 UTF-16 units
// and up to nine pictures, sent as one zip of the pictures. The pictures are
// copied into a folder of their own under Caches/MyImage before they go, so
// the picker's folder can take new ones. Pictures left by an earlier visit
// are thrown away when the screen opens.
class VLFamilyHomePostDynamicViewController : public BaseViewController,
                                              public UITextViewDelegate,
                                              public VLImageSelectedDelegate {
public:
    static constexpr long kMaxLength = 140;
    static constexpr const char* kPlaceholder = "字数在140字以内";

    explicit VLFamilyHomePostDynamicViewController(int64_t fid);
    ~VLFamilyHomePostDynamicViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    bool checkTextViewText();
    void rightButtonClick();
    void popViewController();
    void deleteOldTheme();

    // The folder name a send made at a local time "yyyy-MM-dd-HH-mm-ss" uses
    // inside parent: its 14 digits, with "_1", "_2" … while that name is taken.
    static std::string pictureFolderFor(const std::string& parent, const std::string& currentTime);

    // Text view.
    void textViewDidBeginEditing(UITextView& textView) override;
    void textViewDidChange(UITextView& textView) override;
    bool shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) override;

    // Picker.
    void imageSelectClick(const std::shared_ptr<UIImage>& image) override;
    void didAddImageButton() override;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    int64_t fid() const { return m_fid; }
    const std::shared_ptr<UITextView>& textView() const { return m_textView; }
    const std::shared_ptr<UILabel>& textTipLabel() const { return m_textTipLabel; }
    const std::shared_ptr<UILabel>& imageTipLabel() const { return m_imageTipLabel; }
    const std::shared_ptr<VLPicturePickerView>& pickerView() const { return m_pickerView; }
    const std::shared_ptr<UIImageView>& displayView() const { return m_displayView; }
    const std::shared_ptr<UIButton>& sendButton() const { return m_sendButton; }

private:
    std::shared_ptr<VLFamilyHomePostDynamicViewController> self();
    void buildTextView(double width);
    void buildPicker();
    void buildSendButton(double width);
    void buildPreview();
    void updateCounter();
    std::string textToSend() const;
    void sendDone();
    void hidePreview();

    int64_t m_fid = 0;
    std::shared_ptr<UITextView> m_textView;
    std::shared_ptr<UILabel> m_textTipLabel;
    std::shared_ptr<UILabel> m_imageTipLabel;
    std::shared_ptr<VLPicturePickerView> m_pickerView;
    std::shared_ptr<UIImageView> m_displayView;
    std::shared_ptr<UIButton> m_sendButton;
};
