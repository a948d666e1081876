#pragma once

#include "decimalseparator.h"

#include <QWidget>

enum class EntryField;
struct ScaleView;
class Announcer;
class PictureBox;
class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;

// Form1 is the program's main window. It owns the controls of its fixed
// design and the scale flag UnitSet, and its handlers only move texts between
// the controls and the pure code: the scale button asks calc/scale.h which
// scale comes next and what it shows, "Calculate!" hands the four entry texts
// and the system locale's decimal separator (decimalseparator.h) to CalcBmi
// (calc/bmi.h) and shows either its message, through the message
// box of messagebox.h, or its result text, and each menu item names the kind
// of entry it asks Module1::ShowInfo (info/module1.h) for, which stores that
// entry and hands it to Form2 (form2.h) through the seam that this window
// installs with its menu. A screen reader hears the result and the scale
// button's new caption through announce.h. The design's units and colours are
// turned into Qt's by twips.h and systemcolors.h; what the windows need of
// the desktop beyond Qt (their place, no task-bar button) by windowsystem.h.
class Form1 : public QWidget
{
    Q_OBJECT
public:
    Form1();

    bool UnitSet = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Form_Unload(bool &Cancel);
    void unitshiftCmd_Click();
    void calcCmd_Click();
    void mnuDisclaimer_Click();
    void mnuBMIMath_Click();
    void mnuAbout_Click();

    void createMenu();
    void createControls();
    void nameEntryFields(const ScaleView &view);
    void reportCutEntry(QLineEdit &box, EntryField field);

    QMenuBar *menuBar = nullptr;
    QAction *mnuDisclaimer = nullptr;
    QAction *mnuBMIMath = nullptr;
    QAction *mnuAbout = nullptr;

    QWidget *client = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *unitshiftCmd = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtH1 = nullptr;
    QLabel *lblA = nullptr;
    QLineEdit *txtH2 = nullptr;
    QLabel *lblB = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *txtW1 = nullptr;
    QLabel *lblC = nullptr;
    QLineEdit *txtW2 = nullptr;
    QLabel *lblD = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtResult = nullptr;
    QPushButton *calcCmd = nullptr;
    QWidget *Line1 = nullptr;
    PictureBox *Image1 = nullptr;
    Announcer *announcer = nullptr;
    // Read once, when the window is made: numbers read and write alike all along.
    const char16_t numberSeparator = systemDecimalSeparator();
    bool shownBefore = false;
    bool cutReportDue = false;
};
