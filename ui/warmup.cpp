#include "warmup.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <system_error>

#if CORVENNA_HAVE_DBUS
#include <QDBusConnection>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if CORVENNA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace
{

// Qt's styles give the menu bar's overflow button its picture from a PNG
// file as soon as a menu bar is made, and reading a picture file makes Qt
// load every image-format plugin, libjpeg with them, to ask each whether it
// reads PNG. The main window's menu bar always fits its window, so the
// button never shows; its chevron drawn here spares all of that. Everything
// else is the style Qt chose.
class MenuBarStyle : public QProxyStyle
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

// A helper thread, or none where the process may start no more threads:
// the work is then done where Qt needs it, and start-up reports whatever
// Qt itself cannot start.
template <class Work> std::thread startIfPossible(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error &) {
        return {};
    }
}

} // namespace

WarmUp::WarmUp()
{
#ifdef M_ARENA_MAX
    // One heap for all threads: the helper threads here, Qt's X event reader
    // and its D-Bus thread would each get a malloc arena of their own, pages
    // that a program of this size never needs.
    mallopt(M_ARENA_MAX, 1);
#endif
#if CORVENNA_HAVE_FONTCONFIG
    // fontconfig initialises once per process and is safe to call from any
    // thread; Qt's own call then finds it done.
    fonts = startIfPossible([] { FcInit(); });
#endif
}

WarmUp::~WarmUp()
{
    if (fonts.joinable())
        fonts.join();
    if (bus.joinable())
        bus.join();
}

void WarmUp::ready()
{
    if (fonts.joinable())
        fonts.join();
#if CORVENNA_HAVE_DBUS
    if (!bus.joinable())
        bus = startIfPossible([] { QDBusConnection::sessionBus(); });
#endif
    // The proxy takes the style Qt chose as its base.
    QApplication::setStyle(new MenuBarStyle(QApplication::style()));
}
