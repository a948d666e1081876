#pragma once

#include <QWidget>

struct InfoEntry;
class InfoTextBox;
class QPushButton;

// The information window: one text under its caption, both copied from the
// entry it is created with. OK! and the close box destroy it, so the next
// request creates a fresh one with the entry of that moment.
class Form2 : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(const InfoEntry &Entry);

private:
    void Form_Load(const InfoEntry &Entry);
    void Command1_Click();

    InfoTextBox *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
};

// What Module1::ShowInfo calls with the entry it stored: create the window
// from it if none is open (an open window keeps its caption and text), show
// it without blocking, and bring it to the front.
void openInfoWindow(const InfoEntry &Entry);
