#pragma once

#include "app/neighbours/VLChatInputViewDelegate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// The one-line chat input bar as screens of other folders hold it: made
// through VLNeighbours as a view 50 points high, it moves itself with the
// keyboard, refuses empty texts and tells its delegate.
class IVLChatInputView {
public:
    virtual ~IVLChatInputView() = default;
    virtual void setDelegate(std::weak_ptr<VLChatInputViewDelegate> delegate) = 0;
    virtual const std::string& placeholder() const = 0;
    virtual void setPlaceholder(const std::string& placeholder) = 0;
    // The owner's context for the text being written; the bar never reads it.
    virtual const nlohmann::json& userDataInfo() const = 0;
    virtual void setUserDataInfo(nlohmann::json info) = 0;
    virtual const std::string& getInputText() const = 0;
    // Shows the keyboard; the bar rises with it.
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
};
