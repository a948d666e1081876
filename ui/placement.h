#pragma once

class QWidget;

// Centre the window on its screen's available area.
void centreOnScreen(QWidget &window);
