// Misbehaviour on request, for the test of the start guard: CORVENNA_HOOK
// names what to do.
// - "crash": during the start, write a line to standard error and die of
//   SIGSEGV;
// - "overflow": during the start, read past a heap block (for a sanitizer);
// - "warning": once the first window is on the screen, paint on a null
//   pixmap, which makes Qt warn and does no harm.

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace
{

class PaintOnNullPixmap : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && qobject_cast<QWindow *>(watched)) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [] {
                QPixmap nothing;
                QPainter painter(&nothing);
            });
        }
        return false;
    }
};

void misbehave()
{
    const QByteArray hook = qgetenv("CORVENNA_HOOK");
    if (hook == "crash") {
        static const char line[] = "hook: written before the crash\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        std::raise(SIGSEGV);
    } else if (hook == "overflow") {
        const auto block = std::make_unique<volatile char[]>(8);
        std::printf("%d\n", block[std::size_t(hook.size()) + 8]);
    } else if (hook == "warning") {
        QCoreApplication::instance()->installEventFilter(
            new PaintOnNullPixmap(QCoreApplication::instance()));
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(misbehave)
