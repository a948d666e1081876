/*
 * Tries to connect to the display's Unix socket by up to two names, keeping no connection open.
 */
#include "x11probe.h"

#include <algorithm>
#include <cstddef>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

bool localX11ServerAnswers(const QByteArray &number)
{
    const QByteArray path = "/tmp/.X11-unix/X" + number;
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name begins with a zero byte, already there in the zeroed address.
        const std::size_t offset = abstract ? 1 : 0;
        if (std::size_t(path.size()) + offset >= sizeof address.sun_path)
            return false;
        std::copy(path.begin(), path.end(), address.sun_path + offset);
        // Every counted byte belongs to an abstract name, so only the file path adds its
        // terminator: for "0", 2+1+17 and 2+17+1 bytes.
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset +
                                      std::size_t(path.size()) + (abstract ? 0 : 1));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        const bool connected =
            ::connect(s, reinterpret_cast<const sockaddr *>(&address), length) == 0;
        ::close(s);
        if (connected)
            return true;
    }
    return false;
}
