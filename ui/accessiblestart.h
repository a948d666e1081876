#pragma once

// A screen reader learns where the keyboard is from the focus events Qt
// sends it, but Qt reaches the accessibility bus only once the desktop has
// said where that bus is, after the window is shown. On a busy desktop the
// window can have the keyboard by then: Qt has dropped the focus events it
// had, and the window stays silent until the user moves. When Qt's
// accessibility comes on with a window already active, its focus is told
// again. Installed once; needs the QApplication.
void retellFocusWhenAccessibilityStarts();
