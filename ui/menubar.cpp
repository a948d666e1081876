#include "menubar.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>

namespace
{

class ChevronStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        QImage chevron(8, 16, QImage::Format_ARGB32_Premultiplied);
        chevron.fill(Qt::transparent);
        QPainter painter(&chevron);
        painter.setPen(QApplication::palette().color(QPalette::ButtonText));
        for (int x : {1, 4})
            painter.drawPolyline(QPolygon({{x, 5}, {x + 2, 8}, {x, 11}}));
        painter.end();
        if (QApplication::isRightToLeft())
            chevron = chevron.mirrored(true, false);
        return QIcon(QPixmap::fromImage(chevron));
    }
};

// QMenuBar asks the style for the picture in its constructor, so the style
// is in place before the base class is built.
QWidget *withChevronStyle(QWidget *parent)
{
    MenuBar::installStyle();
    return parent;
}

} // namespace

MenuBar::MenuBar(QWidget *parent) : QMenuBar(withChevronStyle(parent)) {}

void MenuBar::installStyle()
{
    if (!dynamic_cast<ChevronStyle *>(QApplication::style()))
        QApplication::setStyle(new ChevronStyle(QApplication::style())); // on the style Qt chose
}
