#include "warmup.h"

#include <dlfcn.h>
#include <locale.h>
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

// A helper thread, or none where the process may start no more threads.
template <class Work> std::thread startIfPossible(Work work)
{
    try {
        return std::thread(work);
    } catch (const std::system_error &) {
        return {};
    }
}

#if CORVENNA_HAVE_FONTCONFIG
// fontconfig reads the numbers in its files by the locale of the moment: it
// looks up the decimal point, then reads the number. Meanwhile QApplication
// sets the user's locale on the main thread, and where that has a decimal
// comma a number read between the two steps fails ("1.2": not a valid
// double, on standard error, and a setting lost). The helper reads in a C
// locale of its own, as the program started.
void readFontConfigurationInTheCLocale()
{
    const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (c)
        ::uselocale(c);
    FcInit();
    if (c) {
        ::uselocale(LC_GLOBAL_LOCALE);
        ::freelocale(c);
    }
}
#endif

void joinIfStarted(std::thread &thread)
{
    if (thread.joinable())
        thread.join();
}

} // namespace

WarmUp::WarmUp(bool withHelpers, const QByteArray &platformPlugin) : helpers(withHelpers)
{
#ifdef M_ARENA_MAX
    // One heap for all threads: the helper threads here, Qt's X event reader
    // and its D-Bus thread would each get a malloc arena of their own, pages
    // that a program of this size never needs.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Qt's own load of the plugin then finds it loaded. The handle is never
    // closed: Qt keeps the plugin loaded for the program's life anyway. A
    // plugin that does not load here fails again in Qt, which says why.
    if (helpers && !platformPlugin.isEmpty())
        platform = startIfPossible(
            [platformPlugin] { ::dlopen(platformPlugin.constData(), RTLD_LAZY | RTLD_LOCAL); });
#if CORVENNA_HAVE_FONTCONFIG
    // fontconfig initialises once per process and is safe to call from any
    // thread; Qt's own call then finds it done.
    // Without a helper the configuration is read here all the same, before
    // Qt's threads hold descriptors of their own: fontconfig keeps a file
    // open for each level of its includes, and where it runs out it goes on
    // silently with part of its configuration (another default family).
    if (helpers)
        fonts = startIfPossible(&readFontConfigurationInTheCLocale);
    else
        FcInit();
#endif
}

WarmUp::~WarmUp()
{
    join();
}

void WarmUp::applicationExists()
{
    joinIfStarted(platform);
    joinIfStarted(fonts);
#if CORVENNA_HAVE_DBUS
    if (helpers && !bus.joinable())
        bus = startIfPossible([] { QDBusConnection::sessionBus(); });
#endif
}

void WarmUp::join()
{
    joinIfStarted(platform);
    joinIfStarted(fonts);
    joinIfStarted(bus);
}
