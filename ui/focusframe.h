#pragma once

class QWidget;

// A focus indicator a keyboard user can see on every control of the window:
// a 3 px frame along its edge while it has the focus, light or dark against
// its border and in its text colour against its face. The style's own indicator is drawn in the
// highlight colour, the colour the main window's background is made of, and vanishes on it. Call
// once the window's controls exist.
void showFocusPlainly(QWidget &window);
