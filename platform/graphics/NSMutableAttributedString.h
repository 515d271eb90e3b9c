/*
 * Adds editing operations to the attributed string. It declares no data of its own, so text and
 * attribute runs stay in the base class.
 */
#pragma once

#include "platform/graphics/NSAttributedString.h"

#include <functional>

class NSMutableAttributedString : public NSAttributedString {
public:
    NSMutableAttributedString() = default;
    explicit NSMutableAttributedString(const std::string& text, const NSAttributes& attributes = {})
        : NSAttributedString(text, attributes) {}
    /* Explicit, so a plain string is copied into an editable one only where the code asks for it. */
    explicit NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) {}

    void addAttribute(const std::string& name, const NSAttributeValue& value, NSRange range);
    void addAttributes(const NSAttributes& attributes, NSRange range);
    void setAttributes(const NSAttributes& attributes, NSRange range);
    void removeAttribute(const std::string& name, NSRange range);
    void appendAttributedString(const NSAttributedString& other);
    void replaceCharactersInRange(NSRange range, const std::string& text);

private:
    /* The callback receives attributes by reference, so it edits them in place. */
    void editRuns(NSRange range, const std::function<void(NSAttributes&)>& edit);
};
