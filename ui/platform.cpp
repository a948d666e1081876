#include "platform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

double LayoutFactor(const QFontMetricsF &metrics)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double letterWidth = metrics.horizontalAdvance(alphabet) / double(alphabet.size());
    return std::max({1.0, letterWidth / DesignLetterWidth, metrics.height() / DesignLineHeight});
}

int TwipsLayout::px(int twips) const
{
    return int(std::lround(twips * factor / TwipsPerPixel));
}

QRect TwipsLayout::rect(int left, int top, int width, int height) const
{
    // Round the edges, not the sizes, so neighbours that touch in the design
    // still touch.
    const int x = px(left);
    const int y = px(top);
    return QRect(x, y, px(left + width) - x, px(top + height) - y);
}

QSize TwipsLayout::size(int width, int height) const
{
    return QSize(px(width), px(height));
}

TwipsLayout LayoutFor(const QFont &font)
{
    return TwipsLayout{LayoutFactor(QFontMetricsF(font))};
}

static double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

static double Luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Move the background towards black or white, whichever is further from the
// text, until the text reads at the WCAG AA ratio. Returns it unchanged when
// it already does, so a scheme that is readable keeps its own colour.
static QColor ReadableBackground(const QColor &background, const QColor &text)
{
    constexpr double minimumRatio = 4.5;
    const QColor target = Luminance(text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    const QColor from = background.toRgb();
    QColor mixed = from;
    for (int step = 1; step <= 20 && ContrastRatio(mixed, text) < minimumRatio; ++step) {
        const double t = step / 20.0;
        mixed = QColor::fromRgbF(float(from.redF() * (1 - t) + target.redF() * t),
                                 float(from.greenF() * (1 - t) + target.greenF() * t),
                                 float(from.blueF() * (1 - t) + target.blueF() * t));
    }
    return mixed;
}

// Each index goes to the role that plays the same part in Qt's palettes, so
// light and dark schemes keep the design's pairs readable:
// - 1 desktop, under labels written in 14 highlighted text: Highlight under
//   HighlightedText, the pair every style draws selected text with. Fusion's
//   own Highlight is a little too light for white text at 4.5:1, so the
//   background is deepened just enough.
// - 2 active title bar: Highlight, the scheme's accent colour.
// - 19 inactive title-bar text, the result box's background: AlternateBase,
//   the second background that views draw Text on, set off from the white of
//   the entry fields as the design sets the result box off.
// - 0 scroll bar, the separating line: Mid, the tone Qt draws separators in.
QColor SystemColor(int index, const QPalette &palette)
{
    switch (index) {
    case 0:
        return palette.color(QPalette::Mid);
    case 1:
        return ReadableBackground(palette.color(QPalette::Highlight),
                                  palette.color(QPalette::HighlightedText));
    case 2:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 19:
        return palette.color(QPalette::AlternateBase);
    default:
        return palette.color(QPalette::Window);
    }
}

void SetAutoSizeCaption(QLabel &label, const QString &caption)
{
    label.setText(caption);
    label.resize(label.sizeHint());
}

void RepaintNow(QWidget &widget)
{
    widget.repaint();
}

static MessageSink messageSink = nullptr;

void SetMessageSink(MessageSink sink)
{
    messageSink = sink;
}

void ShowMessage(QWidget *parent, const QString &prompt)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Corvenna!"), prompt, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (messageSink) {
        messageSink(box);
        return;
    }
    box.exec();
}

#if QT_CONFIG(xcb)
// Both requests go out before either reply is awaited: one round trip to the
// X server at start-up instead of two.
static std::array<xcb_atom_t, 2> InternAtoms(xcb_connection_t *connection,
                                             const std::array<const char *, 2> &names)
{
    std::array<xcb_intern_atom_cookie_t, 2> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, 2> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    return atoms;
}
#endif

// Qt never asks for this itself. While the window is withdrawn, a client sets
// _NET_WM_STATE on it directly; Qt adds its own states to what is there when
// it maps the window, and a window manager reads the property at the map.
void KeepOffTaskBar(QWidget &window)
{
#if QT_CONFIG(xcb)
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers for X11 too, without a connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto [state, skipTaskBar] =
        InternAtoms(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"});
    if (state == XCB_ATOM_NONE || skipTaskBar == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskBar);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

std::u16string_view View(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()),
                               std::size_t(text.size()));
}

QString PlainTextFromCrLf(std::u16string_view text)
{
    QString plain = ToQString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain;
}

PictureBox::PictureBox(QWidget *parent) : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QImage &image)
{
    picture = image;
    enlarged = QImage();
    // The pixmap only tells assistive technology that this is a picture;
    // paintEvent draws it.
    setPixmap(QPixmap::fromImage(image));
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    const double ratio = devicePixelRatioF();
    const int whole = std::max(1, int(std::ceil(ratio - 1e-6)));
    if (whole > 1 && enlarged.width() != picture.width() * whole)
        enlarged =
            picture.scaled(picture.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QImage &source = whole > 1 ? enlarged : picture;
    // At a whole ratio the enlarged pixels land one to one on the device;
    // in between, smoothing the enlarged copy down keeps edges sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, std::abs(ratio - whole) > 1e-6);
    QRect target(QPoint(0, 0), picture.size());
    target.moveCenter(rect().center());
    painter.drawImage(target, source);
}

namespace
{

QAccessibleInterface *WindowRole(const QString &className, QObject *object)
{
    const bool mainWindow = className == QLatin1String("Form1");
    if (!mainWindow && className != QLatin1String("Form2"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object),
                                 mainWindow ? QAccessible::Dialog : QAccessible::Window);
}

} // namespace

void InstallWindowRoles()
{
    QAccessible::installFactory(&WindowRole);
}
