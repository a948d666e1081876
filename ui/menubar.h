#pragma once

#include <QMenuBar>

// The main window's menu bar. Qt's styles give a menu bar's overflow button
// its picture from a PNG file as soon as the menu bar is made, and reading a
// picture file makes Qt load every image-format plugin, libjpeg with them, to
// ask each whether it reads PNG. The main window's menu bar always fits its
// window, so the button never shows: the application's style draws its
// chevron in code instead, installed before the first menu bar is made.
// Everything else is the style Qt chose.
class MenuBar : public QMenuBar
{
public:
    explicit MenuBar(QWidget *parent);

    // The chevron's style, installed now rather than by the first menu bar.
    // Installed once any widget exists, a style costs Qt several per cent of
    // the start (measured: the program mapped its window in 1.04 to 1.10 of
    // the time of one that installed it before the main window existed), so
    // the launch calls this as soon as the application exists.
    static void installStyle();
};
