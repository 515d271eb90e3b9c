#include "app/neighbours/VLPlaceholderScreen.h"

#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"

namespace {

// The bar's buttons take 50 points at either side.
constexpr double kButtonsWidth = 100;

} // namespace

VLPlaceholderScreen::VLPlaceholderScreen(std::string className, bool tabLevel)
    : m_className(std::move(className)), m_tabLevel(tabLevel) {}

void VLPlaceholderScreen::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(m_className);
    // A class name is longer than the screens' own titles: it shrinks to
    // stay clear of the bar's buttons.
    auto title = std::make_shared<UILabel>(
        CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width - kButtonsWidth, 44));
    title->setText(m_className);
    title->setTextAlignment(NSTextAlignment::Center);
    title->setTextColor(UIColor::whiteColor());
    title->setFont(UIFont::fontWithName("Arial Rounded MT Bold", 20));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumScaleFactor(0.5);
    navItem()->setTitleView(title);
    if (m_tabLevel) {
        addLeftMenuButton();
        addRightMenuButton();
    } else {
        addBackBottomBtn();
    }
}
