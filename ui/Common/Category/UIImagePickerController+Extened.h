#pragma once

class UIImagePickerController;

// The picker's bar in the app's colours: hot red under white buttons and a
// white title of 21 points, opaque.
void updateNavgationBarUI(UIImagePickerController& picker);
