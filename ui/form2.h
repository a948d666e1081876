#pragma once

#include <QWidget>

class InfoTextBox;
class QPushButton;

// The information window: one text under its caption, both copied from
// Module1's slots when the window is created. OK! and the close box destroy
// it, so the next request creates a fresh one with the slots of that moment.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    Form2();

private:
    void Form_Load();
    void Command1_Click();

    InfoTextBox *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
};

// What Module1::ShowInfo calls once the slots are filled: create the window
// if none is open, show it without blocking, and bring it to the front.
void openInfoWindow();
