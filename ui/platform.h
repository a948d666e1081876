#pragma once

#include <QImage>
#include <QLabel>
#include <QString>
#include <string_view>

class QColor;
class QFont;
class QFontMetricsF;
class QMessageBox;
class QPalette;
class QRect;
class QSize;
class QWidget;

// The windows are designed in twips, with the colour indexes and the fonts of
// another desktop. This layer says those things in Qt's words, in one place,
// for both windows.

inline constexpr int TwipsPerPixel = 15;

// The font the design was laid out for, MS Sans Serif 8 pt at 96 dpi, has
// dialog base units of 6 px (average letter width) by 13 px (line height).
inline constexpr double DesignLetterWidth = 6.0;
inline constexpr double DesignLineHeight = 13.0;

// How much larger than the design's font the given one is, never below 1:
// every twips value is multiplied by it, so a larger font grows the window as
// a whole instead of overflowing its controls.
double LayoutFactor(const QFontMetricsF &metrics);

// Design twips to logical pixels, times a layout factor.
struct TwipsLayout {
    double factor = 1.0;

    int px(int twips) const;
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const;
};

TwipsLayout LayoutFor(const QFont &font);

// WCAG contrast ratio of two colours, from 1 (same luminance) to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The desktop colour scheme by index (0 scroll bar, 1 desktop, 2 active title
// bar, 14 highlighted text, 19 inactive title-bar text), taken from the palette.
QColor SystemColor(int index, const QPalette &palette);

// A label whose size follows its caption, anchored at its top left corner.
void SetAutoSizeCaption(QLabel &label, const QString &caption);

// Paint now rather than at the next idle moment.
void RepaintNow(QWidget &widget);

// The message box: the prompt, title "Corvenna!", an information icon and one
// OK button, application-modal. A sink, when set, receives the box instead of
// its modal loop, so a widget test can read it without one.
using MessageSink = void (*)(QMessageBox &box);
void SetMessageSink(MessageSink sink);
void ShowMessage(QWidget *parent, const QString &prompt);

// A top-level window without a task-bar button. Call before the window is
// first shown: the window state is a client's to set while it is withdrawn.
void KeepOffTaskBar(QWidget &window);

// Screen readers announce Form1 as a dialog and Form2 as a window; a plain
// top-level QWidget would be only a "filler" to them. Call after QApplication.
void InstallWindowRoles();

// Centre the window on its screen's available area.
void CentreOnScreen(QWidget &window);

// The design's texts are UTF-16 like QString; these only re-wrap them.
QString ToQString(std::u16string_view text);
std::u16string_view View(const QString &text);

// Qt's text boxes break lines at LF; a CR of a CR LF pair would show as a glyph.
QString PlainTextFromCrLf(std::u16string_view text);

// A picture shown at its own logical size in the middle of its box, pixel
// for pixel at scale 1 and with sharp pixels at larger device pixel ratios.
class PictureBox : public QLabel
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture;
    QImage enlarged; // picture blown up by a whole factor, nearest neighbour
};
