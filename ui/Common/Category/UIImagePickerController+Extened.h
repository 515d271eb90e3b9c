#pragma once

class UIImagePickerController;
class UINavigationBar;

// The picker's bar in the app's colours: hot red under white buttons and a
// white title of 21 points, opaque.
void updateNavgationBarUI(UIImagePickerController& picker);
// The same for the bar of any picture picker. The red is the bar's own
// background picture, which shows where the app draws no bars itself.
void updateNavgationBarUI(UINavigationBar& bar);
