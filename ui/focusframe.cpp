#include "focusframe.h"

#include "contrast.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace
{

class FocusFrameStyle : public QProxyStyle
{
public:
    // The application's own style underneath, so the controls keep their look.
    FocusFrameStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element == PE_PanelLineEdit)
            drawFrame(option, painter, QPalette::Text);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton)
            drawFrame(option, painter, QPalette::ButtonText);
        else if (element == CE_ShapedFrame)
            drawFrame(option, painter, QPalette::Text);
    }

    // Room inside a text area's frame for the whole indicator, so the text
    // drawn over the frame's inside does not hide half of it.
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QAbstractScrollArea *>(widget))
            return std::max(size, FrameWidth);
        return size;
    }

private:
    static constexpr int FrameWidth = 3;

    // Drawn over the control's own border, in two tones: the outer line
    // stands out from the border the style draws a shade darker than the
    // background around the control, the inner two from the control's face,
    // in the colour of its text.
    static void drawFrame(const QStyleOption *option, QPainter *painter, QPalette::ColorRole role)
    {
        if (!(option->state & State_HasFocus))
            return;
        const QColor border = option->palette.color(QPalette::Window).darker(140);
        const QColor outer = contrastRatio(border, Qt::black) >= contrastRatio(border, Qt::white)
                                 ? QColor(Qt::black)
                                 : QColor(Qt::white);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        drawRing(painter, option->rect, 1, outer);
        drawRing(painter, option->rect.adjusted(1, 1, -1, -1), FrameWidth - 1,
                 option->palette.color(role));
        painter->restore();
    }

    static void drawRing(QPainter *painter, const QRect &r, int width, const QColor &colour)
    {
        painter->fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
        painter->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
        painter->fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
        painter->fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    }
};

} // namespace

void showFocusPlainly(QWidget &window)
{
    // One style for all windows, ended with the application.
    static QPointer<FocusFrameStyle> style;
    if (!style) {
        style = new FocusFrameStyle;
        style->setParent(qApp);
    }
    for (QWidget *control : window.findChildren<QWidget *>())
        if (control->focusPolicy() & Qt::TabFocus)
            control->setStyle(style);
}
