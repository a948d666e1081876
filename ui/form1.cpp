#include "form1.h"

#include "accessiblestart.h"
#include "announce.h"
#include "assets/pictures.h"
#include "calc/bmi.h"
#include "calc/entry.h"
#include "calc/scale.h"
#include "entrybox.h"
#include "fixedframe.h"
#include "focusframe.h"
#include "focushandover.h"
#include "form2.h"
#include "info/module1.h"
#include "messagebox.h"
#include "picturebox.h"
#include "qtext.h"
#include "systemcolors.h"
#include "twips.h"
#include "windowroles.h"
#include "windowsystem.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cstdint>

namespace
{

// A fixed frame with title and close button only, no minimise or maximise.
// A plain window rather than a dialog: Qt makes a dialog transient for the
// program's whole group, and window managers then keep it above the
// information window for good. The task bar is kept off in windowsystem.h
// instead.
constexpr Qt::WindowFlags MainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QLabel *newLabel(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QLabel *newAutoSizeLabel(QWidget *parent, const char *name, const QString &caption,
                         const QRect &geometry)
{
    QLabel *label = newLabel(parent, name, caption, geometry);
    label->adjustSize();
    return label;
}

QLineEdit *newTextBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new EntryBox(text, parent);
    box->setObjectName(QLatin1String(name));
    // Qt draws a line edit by shaping all of its text: a field holding a
    // pasted book would stall every repaint. What goes past the limit is
    // reported by Form1, so no number is cut silently.
    box->setMaxLength(EntryLimit);
    box->setGeometry(geometry);
    return box;
}

QPushButton *newButton(QWidget *parent, const char *name, const QString &caption,
                       const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

} // namespace

Form1::Form1() : QWidget(nullptr, MainWindowFlags)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvenna"));
    setWindowIcon(iconFromSizes(pizzaIconPictures()));
    setAttribute(Qt::WA_DeleteOnClose);
    installWindowRoles();
    retellFocusWhenAccessibilityStarts();
    centreWhenShown(*this);

    createMenu();
    createControls();

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->setMenuBar(menuBar);
    // The frame is fixed in its normal state (fixedframe.h), but a Wayland
    // compositor may still maximise or fill the screen with any window, and
    // ends the program if a window answers with a size of its own. The window
    // then takes what it is given; the design's client area keeps its size in
    // the middle, on the same background.
    frame->setSizeConstraint(QLayout::SetMinimumSize);
    frame->addWidget(client, 0, Qt::AlignCenter);
    QPalette menuColours = menuBar->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        menuColours.setColor(role, menuColours.color(role)); // kept, not inherited
    QPalette surround = palette();
    surround.setColor(QPalette::Window, client->palette().color(QPalette::Window));
    setPalette(surround);
    setAutoFillBackground(true);
    menuBar->setPalette(menuColours);
    frame->activate();
    keepFixedFrame(*this);

    Form_Load();
    nameEntryFields(ScaleViewFor(UnitSet));
    txtH1->setFocus();
    // As Tab into a field does: the first keystroke replaces the start value.
    txtH1->selectAll();
    showFocusPlainly(*this);
    keepOffTaskBar(*this);
    handFocusOnWhenClosed(*this);
}

void Form1::createMenu()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Top-level items that act on a click must stay in the window even where
    // the desktop offers a global menu.
    menuBar->setNativeMenuBar(false);
    // The menu's requests end in the information window.
    Module1::InstallInfoWindow(&openInfoWindow);
    // The design's captions as they stand: "Dislcaimer!" is misspelt on purpose.
    mnuDisclaimer =
        menuBar->addAction(QStringLiteral("&Dislcaimer!"), this, &Form1::mnuDisclaimer_Click);
    mnuDisclaimer->setObjectName(QStringLiteral("mnuDisclaimer"));
    mnuBMIMath = menuBar->addAction(QStringLiteral("&BMI Math"), this, &Form1::mnuBMIMath_Click);
    mnuBMIMath->setObjectName(QStringLiteral("mnuBMIMath"));
    mnuAbout = menuBar->addAction(QStringLiteral("&About!"), this, &Form1::mnuAbout_Click);
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
}

void Form1::createControls()
{
    const TwipsLayout twips = layoutFor(font());
    const ScaleView us = ScaleViewFor(false);

    client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twips.size(design::Form1::client));
    QPalette colours = client->palette();
    colours.setColor(QPalette::Window, systemColor(1, colours));
    colours.setColor(QPalette::WindowText, systemColor(14, colours));
    client->setPalette(colours);
    client->setAutoFillBackground(true);

    Label1 =
        newLabel(client, "Label1", QStringLiteral("Corvenna"), twips.rect(design::Form1::Label1));
    // MS Sans Serif is a Windows bitmap font that Linux does not have; the
    // platform's own sans serif family at the design's size keeps the title's
    // proportion to the rest of the window.
    QFont titleFont = font();
    titleFont.setPointSizeF(13.5);
    titleFont.setWeight(QFont::Normal);
    Label1->setFont(titleFont);
    Label1->adjustSize();

    unitshiftCmd = newButton(client, "unitshiftCmd", toQString(us.ButtonCaption),
                             twips.rect(design::Form1::unitshiftCmd));
    Label2 =
        newLabel(client, "Label2", QStringLiteral("Height"), twips.rect(design::Form1::Label2));
    txtH1 = newTextBox(client, "txtH1", QStringLiteral("0"), twips.rect(design::Form1::txtH1));
    lblA =
        newAutoSizeLabel(client, "lblA", toQString(us.HeightUnit), twips.rect(design::Form1::lblA));
    txtH2 = newTextBox(client, "txtH2", QStringLiteral("0"), twips.rect(design::Form1::txtH2));
    lblB = newAutoSizeLabel(client, "lblB", toQString(InchesUnit), twips.rect(design::Form1::lblB));
    Label5 =
        newLabel(client, "Label5", QStringLiteral("Weight"), twips.rect(design::Form1::Label5));
    txtW1 = newTextBox(client, "txtW1", QStringLiteral("0"), twips.rect(design::Form1::txtW1));
    lblC =
        newAutoSizeLabel(client, "lblC", toQString(us.WeightUnit), twips.rect(design::Form1::lblC));
    txtW2 = newTextBox(client, "txtW2", QStringLiteral("0"), twips.rect(design::Form1::txtW2));
    lblD = newAutoSizeLabel(client, "lblD", toQString(OuncesUnit), twips.rect(design::Form1::lblD));
    Label3 = newLabel(client, "Label3", QStringLiteral("BMI:"), twips.rect(design::Form1::Label3));
    txtResult = newTextBox(client, "txtResult", QStringLiteral("Result:"),
                           twips.rect(design::Form1::txtResult));
    txtResult->setAccessibleName(QStringLiteral("Body mass index"));
    QPalette resultColours = txtResult->palette();
    resultColours.setColor(QPalette::Base, systemColor(19, resultColours));
    txtResult->setPalette(resultColours);
    calcCmd = newButton(client, "calcCmd", QStringLiteral("Calculate!"),
                        twips.rect(design::Form1::calcCmd));

    Line1 = new QWidget(client);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(twips.px(design::Form1::Line1.left), twips.px(design::Form1::Line1.top),
                       twips.px(design::Form1::Line1.width), 2);
    QPalette lineColours = Line1->palette();
    lineColours.setColor(QPalette::Window, systemColor(0, lineColours));
    Line1->setPalette(lineColours);
    Line1->setAutoFillBackground(true);

    Image1 = new PictureBox(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips.rect(design::Form1::Image1));
    Image1->setPicture(bannerPicture(), {bannerPicture2x(), bannerPicture3x()});
    Image1->setAccessibleName(QStringLiteral(
        "BMI scale: below 20 below average, 20 to 30 average, above 30 above average"));

    announcer = new Announcer(client);

    setTabOrder(txtH1, txtH2);
    setTabOrder(txtH2, unitshiftCmd);
    setTabOrder(unitshiftCmd, txtW2);
    setTabOrder(txtW2, txtW1);
    setTabOrder(txtW1, txtResult);
    setTabOrder(txtResult, calcCmd);

    reportCutEntry(*txtH1, EntryField::H1);
    reportCutEntry(*txtH2, EntryField::H2);
    reportCutEntry(*txtW1, EntryField::W1);
    reportCutEntry(*txtW2, EntryField::W2);
    reportCutEntry(*txtResult, EntryField::Result);

    connect(unitshiftCmd, &QPushButton::clicked, this, &Form1::unitshiftCmd_Click);
    connect(calcCmd, &QPushButton::clicked, this, &Form1::calcCmd_Click);
}

// The field has already cut the text when it says so; the message waits for
// the field to finish the edit rather than open a modal loop inside it. Keys
// typed past the limit before the box shows get that one box, not one each.
void Form1::reportCutEntry(QLineEdit &box, EntryField field)
{
    connect(&box, &QLineEdit::inputRejected, this, [this, field] {
        if (cutReportDue)
            return;
        cutReportDue = true;
        QMetaObject::invokeMethod(
            this,
            [this, field] {
                cutReportDue = false;
                showMessage(this, toQString(EntryCutMessage(UnitSet, field)));
            },
            Qt::QueuedConnection);
    });
}

void Form1::Form_Load()
{
    UnitSet = false;
}

// The start-up window takes the keyboard, so its access keys work at once,
// also on a display without a window manager to activate it.
void Form1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shownBefore)
        return;
    shownBefore = true;
    activateWindow();
}

void Form1::closeEvent(QCloseEvent *event)
{
    bool Cancel = false;
    Form_Unload(Cancel);
    event->setAccepted(!Cancel);
}

// Nothing to save or ask: the close always goes ahead.
void Form1::Form_Unload(bool &) {}

void Form1::unitshiftCmd_Click()
{
    const QString caption = unitshiftCmd->text();
    const bool next = ToggleScale(u16View(caption));
    const ScaleView view = ScaleViewFor(next);
    unitshiftCmd->setText(toQString(view.ButtonCaption));
    lblA->setText(toQString(view.HeightUnit));
    lblA->adjustSize();
    lblC->setText(toQString(view.WeightUnit));
    lblC->adjustSize();
    txtH2->setVisible(view.SecondFieldsShown);
    txtW2->setVisible(view.SecondFieldsShown);
    lblB->setVisible(view.SecondFieldsShown);
    lblD->setVisible(view.SecondFieldsShown);
    repaint();
    UnitSet = next;
    nameEntryFields(view);
    // The button keeps the focus; its new caption is what tells the scale.
    announcer->announceCaption(*unitshiftCmd);
}

void Form1::calcCmd_Click()
{
    const QString h1 = txtH1->text();
    const QString h2 = txtH2->text();
    const QString w1 = txtW1->text();
    const QString w2 = txtW2->text();
    const CalcOutcome outcome =
        CalcBmi(UnitSet, u16View(h1), u16View(h2), u16View(w1), u16View(w2), numberSeparator);
    if (!outcome.Message.empty()) {
        showMessage(this, toQString(outcome.Message));
        return;
    }
    txtResult->setText(toQString(outcome.ResultText));
    txtResult->repaint();
    announcer->announceField(*txtResult);
}

// What a screen reader says for each entry field: its quantity in the units
// of the scale, which the unit labels beside the fields only show.
void Form1::nameEntryFields(const ScaleView &view)
{
    txtH1->setAccessibleName(toQString(view.HeightFieldName));
    txtH2->setAccessibleName(toQString(InchesFieldName));
    txtW1->setAccessibleName(toQString(view.WeightFieldName));
    txtW2->setAccessibleName(toQString(OuncesFieldName));
}

void Form1::mnuDisclaimer_Click()
{
    Module1::ShowInfo(InfoCode(InfoKind::Disclaimer));
}

void Form1::mnuBMIMath_Click()
{
    Module1::ShowInfo(InfoCode(InfoKind::Arithmetic));
}

void Form1::mnuAbout_Click()
{
    Module1::ShowInfo(InfoCode(InfoKind::About));
}
