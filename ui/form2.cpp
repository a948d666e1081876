#include "form2.h"

#include "assets/pictures.h"
#include "focusframe.h"
#include "focushandover.h"
#include "info/info.h"
#include "infotextbox.h"
#include "messagebox.h"
#include "qtext.h"
#include "twips.h"
#include "windowsystem.h"

#include <QIcon>
#include <QPointer>
#include <QPushButton>

namespace
{

// One bulb for every window: Qt caches an icon's pictures per icon, so a new
// icon for each window would fill the pixmap cache window by window. Never
// destroyed: a pixmap must not be released after the application is gone.
const QIcon &bulbIcon()
{
    static const QIcon *const bulb = new QIcon(iconFromSizes(bulbIconPictures()));
    return *bulb;
}

} // namespace

Form2::Form2(const InfoEntry &Entry) : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowIcon(bulbIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    centreWhenShown(*this);
    // The background is the scheme's colour, not a palette role of the
    // children: the text box and its scroll bar keep their own look.
    setBackgroundRole(QPalette::Highlight);
    setAutoFillBackground(true);

    const TwipsLayout twips = layoutFor(font());
    resize(twips.size(design::Form2::client));

    Text1 = new InfoTextBox(InfoBoxLimit, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips.rect(design::Form2::Text1));
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box for the button, as in the design's text boxes.
    Text1->setTabChangesFocus(true);
    // Said once the paste is done, not from inside it.
    connect(
        Text1, &InfoTextBox::inputRejected, this,
        [this] { showMessage(this, toQString(InfoBoxCutMessage)); }, Qt::QueuedConnection);

    Command1 = new QPushButton(QStringLiteral("OK!"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setGeometry(twips.rect(design::Form2::Command1));
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);

    setTabOrder(Text1, Command1);
    Form_Load(Entry);
    Text1->setFocus();
    showFocusPlainly(*this);
}

void Form2::Form_Load(const InfoEntry &Entry)
{
    setWindowTitle(toQString(Entry.Caption));
    Text1->setPlainText(plainTextFromCrLf(Entry.Text));
    // A screen reader names the text by the window it stands in.
    Text1->setAccessibleName(windowTitle());
}

void Form2::Command1_Click()
{
    // close() hides the window and, with WA_DeleteOnClose, destroys it. A
    // bare hide() and deleteLater() would do the same to the window but not
    // count as closing it, and the program would outlive its last window.
    close();
}

static QPointer<Form2> infoWindow;

void openInfoWindow(const InfoEntry &Entry)
{
    // A hidden window is on its way to destruction (OK! or the close box):
    // it counts as gone.
    if (!infoWindow || infoWindow->isHidden()) {
        infoWindow = new Form2(Entry);
        handFocusOnWhenClosed(*infoWindow);
    }
    showInFront(*infoWindow);
}
