#pragma once

#include <cstdint>

class IVLChatInputView;

// What the owner of a chat input bar may hear of it; every operation is
// optional and receives the bar itself.
class VLChatInputViewDelegate {
public:
    virtual ~VLChatInputViewDelegate() = default;
    // After the cancel button put the input away.
    virtual void cancelBtnClick(IVLChatInputView&) {}
    // After the face button switched the input and showed it.
    virtual void faceBtnClick(IVLChatInputView&) {}
    // The text field's question whether it may begin editing.
    virtual bool textFieldShouldBeginEditing(IVLChatInputView&) { return true; }
    // A text was accepted: read it with getInputText() now; the bar empties
    // the field once this returns.
    virtual void textFieldDone(IVLChatInputView&) {}
    // The keyboard or the face panel is coming up, height points high.
    virtual void showKeyBoard(IVLChatInputView&, int32_t /*height*/) {}
    // The input is going away for good (not when it only switches).
    virtual void hideKeyBoard(IVLChatInputView&) {}
};
