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
};
