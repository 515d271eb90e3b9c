#pragma once

// Every navigation bar of the app draws nothing of its own: the screens lay
// their own bar picture behind it. Installed once at start-up.
void installNavigationBarCustomImage();
