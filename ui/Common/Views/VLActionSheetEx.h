#pragma once

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIActionSheet.h"

// The system action sheet carrying the caller's data for its delegate.
class VLActionSheetEx : public UIActionSheet {
public:
    using UIActionSheet::UIActionSheet;

    const NSUserInfo& userInfo() const { return m_userInfo; }
    void setUserInfo(NSUserInfo userInfo) { m_userInfo = std::move(userInfo); }

private:
    NSUserInfo m_userInfo;
};
