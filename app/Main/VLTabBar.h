#pragma once

#include "app/Main/VLTabBarDelegate.h"
#include "platform/ui/UIView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UIButton;

// The bottom bar of the tab screen: a white strip under a red line, one
// button per picture pair, the middle one of an odd count raised by 5
// points. The selected button takes no touches, so choosing the shown tab
// again does nothing. Main thread.
class VLTabBar : public UIView {
public:
    // One picture pair per button: the keys "Normal" and "Selected".
    using ButtonImages = std::vector<std::map<std::string, std::string>>;

    VLTabBar(CGRect frame, const ButtonImages& buttonImages, bool isHappyNewYearImage = false);

    void setDelegate(std::weak_ptr<VLTabBarDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return m_buttons; }
    bool isHappyNewYearImage() const { return m_isHappyNewYearImage; }

    void tabBarButtonClicked(UIButton& sender);
    void setSelectIndex(long index);
    // Selects the button at index and tells the delegate; an index outside
    // the buttons is ignored.
    void selectTabAtIndex(long index);
    // Makes the button touchable again; an index outside the buttons is ignored.
    void enableButtonItemAtIndex(long index);
    // Swaps the pictures when the festive setting differs from what is shown.
    void updateWithButtonImageArray(const ButtonImages& buttonImages);
    // The first selected button, 0 when none is.
    long selectedIndex() const;

private:
    void applyImages(const ButtonImages& buttonImages);

    bool m_isHappyNewYearImage = false;
    std::weak_ptr<VLTabBarDelegate> m_delegate;
    std::vector<std::shared_ptr<UIButton>> m_buttons;
};
