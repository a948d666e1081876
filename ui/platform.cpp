/*
 * Recognises Wayland by how Qt's platform name begins, so "wayland-egl" counts too.
 */
#include "platform.h"

#include <QGuiApplication>

bool onWayland()
{
    static const bool wayland =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}
