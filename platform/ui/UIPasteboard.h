#pragma once

#include <memory>
#include <string>

// The general pasteboard: the desktop's clipboard through the window host, or
// a text kept in the process on the offscreen host.
class UIPasteboard {
public:
    static UIPasteboard& generalPasteboard();

    std::string string() const;
    // Invalid UTF-8 is replaced, so what is pasted later counts the same.
    void setString(const std::string& text);
    bool hasStrings() const { return !string().empty(); }

private:
    UIPasteboard() = default;
};
