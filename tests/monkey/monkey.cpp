// A monkey test of the real windows: thousands of random user actions against
// Form1, and Form2 while it is open, each followed by a check of everything
// the user could see. Before each action the test reads what every field
// holds; afterwards only the field the action typed into may hold anything
// else, a number typed over a selection is the field's whole text, and a
// calculation shows what CalcBmi makes of the texts the fields held. With its
// own note of the scale and of the information window, a window that reads
// the wrong field, changes one it was not asked to, loses a typed number,
// opens a second information window or leaves a message box open fails at
// the action that did it.
//
// The sequence of actions depends only on the seed, so a failure replays from
// the seed and the action index it prints. CTest runs the short run:
//   ctest --test-dir build/asan -R '^monkey$' --output-on-failure
// The long run is the same binary with more actions (the platform defaults to
// offscreen, no display needed):
//   CORVENNA_MONKEY_ACTIONS=1000000 build/asan/tests/monkey/monkey
// and a failure replays with its seed and a count past its action index:
//   CORVENNA_MONKEY_SEED=<seed> CORVENNA_MONKEY_ACTIONS=<index + 1> build/asan/tests/monkey/monkey
// The run stops at the first failure, printing the last actions before it.

#include "calc/bmi.h"
#include "calc/scale.h"
#include "info/info.h"
#include "info/module1.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/tests/harness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{

constexpr std::uint64_t DefaultSeed = 20261222;
constexpr long long DefaultActions = 20000;
constexpr qsizetype LongestPaste = 100000;
// Past this length the next edit of a field starts by selecting all, so a
// long run does not spend its time laying out ever longer texts.
constexpr qsizetype LongestField = 250000;
// A message box that is still open this long after OK was pressed counts as
// stuck; a whole action that makes no progress this long counts as hung.
constexpr qint64 BoxCloseBoundMs = 5000;
constexpr auto StallBound = std::chrono::seconds(60);

const QStringList KnownMessages = {
    QStringLiteral("You didnt enter a numerical value for height (centimeters)"),
    QStringLiteral("You didnt enter a numerical value for wieght (kg)"),
    QStringLiteral("You didnt enter a numerical value for height (feet)"),
    QStringLiteral("You didnt enter a numerical value for height (inches)"),
    QStringLiteral("You didnt enter a numerical value for wieght (lbs)"),
    QStringLiteral("You didnt enter a numerical value for weight (ounces)"),
    QStringLiteral("You didnt enter a non-zero value for height"),
    QStringLiteral("You didnt enter values that give a BMI within range"),
    QStringLiteral("You entered too much for height (feet): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for height (centimeters): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for height (inches): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for weight (lbs): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for weight (kg): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for weight (ounces): the field keeps only 50000 "
                   "characters, the rest was left out"),
    QStringLiteral("You entered too much for the result box: the field keeps only 50000 "
                   "characters, the rest was left out"),
};

// The field a text that does not fit was cut in, as its message names it.
QString CutFieldName(const QString &field, bool unitSet)
{
    if (field == QLatin1String("txtH1"))
        return unitSet ? QStringLiteral("height (centimeters)") : QStringLiteral("height (feet)");
    if (field == QLatin1String("txtH2"))
        return QStringLiteral("height (inches)");
    if (field == QLatin1String("txtW1"))
        return unitSet ? QStringLiteral("weight (kg)") : QStringLiteral("weight (lbs)");
    if (field == QLatin1String("txtW2"))
        return QStringLiteral("weight (ounces)");
    return QStringLiteral("the result box");
}

// The entry the latest request handed the information window.
std::optional<std::pair<std::u16string, std::u16string>> lastHanded;

void RecordAndOpen(const InfoEntry &entry)
{
    lastHanded.emplace(entry.Caption, entry.Text);
    openInfoWindow(entry);
}

// Long texts would flood the log; their length says enough.
QString Shown(const QString &text)
{
    constexpr qsizetype most = 72;
    if (text.size() <= most)
        return QLatin1Char('"') + text + QLatin1Char('"');
    return QStringLiteral("\"%1...\" (%2 chars)").arg(text.left(most)).arg(text.size());
}

// mt19937_64 is the same everywhere; the standard distributions are not, so
// the few draws the monkey needs are made here.
struct Rng {
    std::mt19937_64 engine;

    int below(int n) { return static_cast<int>(engine() % static_cast<std::uint64_t>(n)); }
    qsizetype below(qsizetype n)
    {
        return static_cast<qsizetype>(engine() % static_cast<std::uint64_t>(n));
    }
    bool percent(int p) { return below(100) < p; }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }
};

// What the user can type: the parts of numbers, their look-alikes from other
// scripts, blanks of several kinds, letters, and one character outside the
// 16-bit range.
const std::array<QString, 34> TypedCharacters = {
    QStringLiteral("0"),    QStringLiteral("1"),    QStringLiteral("2"),
    QStringLiteral("5"),    QStringLiteral("7"),    QStringLiteral("8"),
    QStringLiteral("9"),    QStringLiteral("-"),    QStringLiteral("+"),
    QStringLiteral("."),    QStringLiteral(","),    QStringLiteral("e"),
    QStringLiteral("E"),    QStringLiteral(" "),    QStringLiteral("x"),
    QStringLiteral("a"),    QStringLiteral("I"),    QStringLiteral("n"),
    QStringLiteral("f"),    QStringLiteral("'"),    QStringLiteral("$"),
    QString(QChar(0x00e9)), QString(QChar(0x0663)), QString(QChar(0xff15)),
    QString(QChar(0x00a0)), QString(QChar(0x2212)), QString(QChar(0x066b)),
    QString(QChar(0x00df)), QString(QChar(0x3000)), QString(QChar(0x200b)),
    QString(QChar(0x00bd)), QString(QChar(0x0437)), QStringLiteral("\U0001F600"),
    QString(QChar(0x2009)),
};

// Texts that are almost numbers, or numbers at the edges of what a double
// holds.
const std::array<QString, 32> OddTexts = {
    QString(),
    QStringLiteral("inf"),
    QStringLiteral("-inf"),
    QStringLiteral("nan"),
    QStringLiteral("NaN"),
    QStringLiteral("infinity"),
    QStringLiteral("0x1p3"),
    QStringLiteral("0x10"),
    QStringLiteral("1,5"),
    QStringLiteral("1e"),
    QStringLiteral("1e+"),
    QStringLiteral("--5"),
    QStringLiteral("5-"),
    QStringLiteral("1.2.3"),
    QStringLiteral("."),
    QStringLiteral("-"),
    QStringLiteral("-0"),
    QStringLiteral("1e308"),
    QStringLiteral("1e309"),
    QStringLiteral("-1e308"),
    QStringLiteral("4.9e-324"),
    QStringLiteral("1e-400"),
    QStringLiteral("2.2250738585072014e-308"),
    QStringLiteral("179769313486231570000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000"
                   "000000000000000000000000000000000000000000000000000000000000000000000000"
                   "00000000000000000000"),
    QString::fromUtf16(u"\u0661\u0668\u0660"),
    QString::fromUtf16(u"\uff11\uff18\uff10"),
    QString::fromUtf16(u"\u22125"),
    QString::fromUtf16(u"180\u00a0"),
    QStringLiteral("180 cm"),
    QStringLiteral("5'10"),
    QStringLiteral("0.0"),
    QStringLiteral("00000000000000000000000000000000000000000000000000000001"),
};

QString Digits(Rng &rng, int most)
{
    QString digits;
    const int count = 1 + rng.below(most);
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + rng.below(10));
    return digits;
}

// Mostly plain numbers of every shape the reader accepts, so that many
// calculations succeed and the result is compared with CalcBmi's.
QString NumberText(Rng &rng)
{
    QString text;
    if (rng.percent(3))
        text += QLatin1Char(' ');
    if (rng.percent(15))
        text += QLatin1Char('-');
    else if (rng.percent(3))
        text += QLatin1Char('+');
    // One draw per statement: the order of the draws is the replay.
    const int shape = rng.below(10); // 0-4 "12", 5-7 "12.34", 8 ".5", 9 "5."
    if (shape != 8)
        text += Digits(rng, shape == 9 ? 2 : 3);
    if (shape >= 5)
        text += QLatin1Char('.');
    if (shape >= 5 && shape <= 8)
        text += Digits(rng, shape == 8 ? 2 : 3);
    if (rng.percent(8)) {
        text += rng.percent(50) ? QLatin1Char('e') : QLatin1Char('E');
        if (rng.percent(40))
            text += rng.percent(50) ? QLatin1Char('-') : QLatin1Char('+');
        text += Digits(rng, 3);
    }
    if (rng.percent(3))
        text += QLatin1Char(' ');
    return text;
}

QString RandomCharacters(Rng &rng, int most)
{
    QString text;
    const int count = 1 + rng.below(most);
    for (int i = 0; i < count; ++i)
        text += rng.pick(TypedCharacters);
    return text;
}

// Something a user might type in one go; never a control character.
QString TypedText(Rng &rng)
{
    const int kind = rng.below(20);
    if (kind < 11)
        return NumberText(rng);
    if (kind < 15)
        return rng.pick(OddTexts);
    return RandomCharacters(rng, 8);
}

// Clipboard texts also carry tabs and line breaks, which a line edit keeps.
QString PastedText(Rng &rng, qsizetype length)
{
    static const std::array<QString, 4> breaks = {QStringLiteral("\t"), QStringLiteral("\n"),
                                                  QStringLiteral("\r\n"), QStringLiteral("\r")};
    QString text;
    text.reserve(length + 16);
    while (text.size() < length) {
        if (rng.percent(3))
            text += rng.pick(breaks);
        else if (length > 1000 && rng.percent(50)) {
            const qsizetype run = rng.below(qsizetype{2000});
            text += QString(run, QChar(u'0' + rng.below(10)));
        } else
            text += TypedText(rng);
    }
    // Cut where it does not split a pair of surrogates.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    return text;
}

qsizetype PasteLength(Rng &rng)
{
    const int kind = rng.below(100);
    if (kind < 5)
        return 0;
    if (kind < 75)
        return 1 + rng.below(qsizetype{30});
    if (kind < 97)
        return 1 + rng.below(qsizetype{2000});
    return 1 + rng.below(LongestPaste);
}

QPoint PointInside(Rng &rng, const QWidget &widget)
{
    const QRect r = widget.rect().adjusted(2, 2, -2, -2);
    return {r.left() + rng.below(std::max(1, r.width())),
            r.top() + rng.below(std::max(1, r.height()))};
}

enum class BoxClose { ReturnKey, SpaceOnOk, ClickOk, EscapeKey };

const char *Name(BoxClose way)
{
    switch (way) {
    case BoxClose::ReturnKey:
        return "Return";
    case BoxClose::SpaceOnOk:
        return "Space on OK";
    case BoxClose::ClickOk:
        return "a click on OK";
    case BoxClose::EscapeKey:
        return "Escape";
    }
    return "?";
}

void ForceClose(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

// Runs inside whatever modal loop an action opens: notes each message box,
// presses OK in it, and frees the test from a box that does not close.
struct ModalGuard {
    QTimer timer;
    BoxClose way = BoxClose::ReturnKey;
    std::vector<ShownMessage> seen;
    QStringList problems;
    QPointer<QWidget> closing;
    QElapsedTimer closingFor;

    ModalGuard()
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
    }

    void arm(BoxClose closeWay)
    {
        way = closeWay;
        seen.clear();
        problems.clear();
        closing = nullptr;
        timer.start();
    }

    void disarm() { timer.stop(); }

    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal == closing) {
            if (closingFor.elapsed() > BoxCloseBoundMs) {
                problems << QStringLiteral("the message box stayed open after %1").arg(Name(way));
                closing = nullptr;
                ForceClose(modal);
            }
            return;
        }
        QMessageBox *box = openMessageBox();
        if (!box) {
            problems << QStringLiteral("a modal %1 opened").arg(modal->metaObject()->className());
            ForceClose(modal);
            return;
        }
        seen.push_back(readMessage(*box));
        closing = box;
        closingFor.start();
        press(*box);
    }

    void press(QMessageBox &box)
    {
        QAbstractButton *ok = box.button(QMessageBox::Ok);
        switch (way) {
        case BoxClose::ReturnKey:
            QTest::keyClick(&box, Qt::Key_Return);
            break;
        case BoxClose::SpaceOnOk:
            if (ok)
                QTest::keyClick(ok, Qt::Key_Space);
            break;
        case BoxClose::ClickOk:
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case BoxClose::EscapeKey:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        }
    }
};

// A hang inside an action (a modal loop nobody drives, an endless handler)
// never returns to the test: this thread ends the process with the seed and
// the action instead of leaving CTest to time out.
struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<long long> action{-1};
    std::uint64_t seed = 0;
    std::thread thread;

    void start(std::uint64_t runSeed)
    {
        seed = runSeed;
        thread = std::thread([this] { watch(); });
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void watch()
    {
        std::unique_lock lock(mutex);
        long long last = action.load();
        auto since = std::chrono::steady_clock::now();
        while (!stopping) {
            wake.wait_for(lock, std::chrono::seconds(1));
            const long long now = action.load();
            if (now != last) {
                last = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > StallBound) {
                std::fprintf(stderr, "monkey: seed %llu, action %lld made no progress for %lld s\n",
                             static_cast<unsigned long long>(seed), now,
                             static_cast<long long>(StallBound.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }
};

// A crash or a sanitizer report ends the process before any check can speak;
// this line, kept up to date before each action, tells which one it was.
std::array<char, 128> crashNote{};
std::size_t crashNoteLength = 0;
constexpr std::array<int, 5> FatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
std::array<struct sigaction, FatalSignals.size()> previousActions{};

void WriteCrashNote()
{
    if (crashNoteLength > 0) {
        const ssize_t written = write(STDERR_FILENO, crashNote.data(), crashNoteLength);
        static_cast<void>(written);
    }
}

void SetCrashNote(std::uint64_t seed, long long action)
{
    const int n = std::snprintf(crashNote.data(), crashNote.size(),
                                "\nmonkey: died at seed %llu, action %lld\n",
                                static_cast<unsigned long long>(seed), action);
    crashNoteLength = n > 0 ? std::min(static_cast<std::size_t>(n), crashNote.size() - 1) : 0;
}

extern "C" void OnFatalSignal(int signal)
{
    WriteCrashNote();
    for (std::size_t i = 0; i < FatalSignals.size(); ++i) {
        if (FatalSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
    raise(signal);
}

void InstallCrashNote()
{
    struct sigaction action = {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < FatalSignals.size(); ++i)
        sigaction(FatalSignals[i], &action, &previousActions[i]);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&WriteCrashNote);
#endif
}

// Qt's warnings are program faults too, but for a few that the test itself
// causes: key presses that nothing takes (Return on a button) and what the
// offscreen platform cannot do (raise a window, pass on size hints).
QtMessageHandler previousHandler = nullptr;
QStringList unexpectedWarnings;

bool IsTestNoise(const QString &message)
{
    return message == QLatin1String("Keyboard event not accepted by receiving widget") ||
           message.startsWith(QLatin1String("This plugin does not support"));
}

void FilterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        if (IsTestNoise(message))
            return;
        unexpectedWarnings << message;
    }
    previousHandler(type, context, message);
}

std::optional<std::uint64_t> EnvNumber(const char *name, std::uint64_t fallback)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const qulonglong value = qgetenv(name).trimmed().toULongLong(&ok, 0);
    if (!ok)
        return std::nullopt;
    return value;
}

enum class Act {
    EnterNumber,
    TypeEntry,
    PasteEntry,
    TypeResult,
    Calculate,
    ShiftScale,
    Menu,
    ButtonKeys,
    InfoOk,
    InfoCloseBox,
    InfoType,
    InfoKeys,
};

struct Weighted {
    Act act;
    int weight;
    bool needsInfoWindow;
};

constexpr std::array<Weighted, 12> Weights = {{
    {Act::EnterNumber, 16, false},
    {Act::TypeEntry, 22, false},
    {Act::PasteEntry, 10, false},
    {Act::TypeResult, 2, false},
    {Act::Calculate, 24, false},
    {Act::ShiftScale, 8, false},
    {Act::Menu, 7, false},
    {Act::ButtonKeys, 2, false},
    {Act::InfoOk, 5, true},
    {Act::InfoCloseBox, 4, true},
    {Act::InfoType, 2, true},
    {Act::InfoKeys, 2, true},
}};

struct Counts {
    long long calculations = 0;
    long long resultsCompared = 0;
    long long messageBoxes = 0;
    long long infoWindowsOpened = 0;
    long long longPastes = 0;
};

} // namespace

class Monkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomActions();
    void cleanupTestCase();

private:
    Act pickAction();
    QString perform(Act act);
    QString enterNumber(QLineEdit *field);
    QString typeEntry(QLineEdit *field);
    QString pasteEntry(QLineEdit *field);
    void expectCut(const QLineEdit *field, qsizetype incoming);
    QString editSteps(QLineEdit *field);
    void focusField(QLineEdit *field, QString &log);
    QString calculate();
    QString shiftScale();
    QString menu();
    QString buttonKeys();
    QString infoOk();
    QString infoCloseBox();
    QString infoType();
    QString infoKeys();

    QStringList checkBoxes() const;
    QStringList checkForm1() const;
    QStringList checkInfoWindow() const;
    QLineEdit *randomVisibleEntry();
    Form2 *openInfoWindow() const;
    std::array<QLineEdit *, 5> fields() const;

    std::uint64_t seed = DefaultSeed;
    long long actions = DefaultActions;
    Rng rng;
    ModalGuard guard;
    Watchdog watchdog;
    Counts counts;
    std::deque<QString> recent;

    QPointer<Form1> form;
    QLineEdit *txtH1 = nullptr;
    QLineEdit *txtH2 = nullptr;
    QLineEdit *txtW1 = nullptr;
    QLineEdit *txtW2 = nullptr;
    QLineEdit *txtResult = nullptr;
    QPushButton *calcCmd = nullptr;
    QPushButton *unitshiftCmd = nullptr;
    QLabel *lblA = nullptr;
    QLabel *lblB = nullptr;
    QLabel *lblC = nullptr;
    QLabel *lblD = nullptr;
    QMenuBar *menuBar = nullptr;
    std::array<QAction *, 3> menuItems{};

    // What the fields held before the action, in the order of fields().
    std::array<QString, 5> before;
    QLineEdit *edited = nullptr;              // the one field the action typed into
    std::optional<QString> expectedFieldText; // what that field must then hold
    std::optional<QString> expectedResult;    // what the result box must then show
    bool resultTyped = false; // the user typed into the result box since it last showed an index
    bool unitSet = false;
    std::optional<std::int16_t> infoShown;     // the code the open window was created with
    bool infoPristine = true;                  // nobody typed into its text box
    std::optional<std::int16_t> lastRequested; // what the latest request was for
    std::optional<QString> expectedMessage;    // the box the current action must show
};

void Monkey::initTestCase()
{
    const auto seedSetting = EnvNumber("CORVENNA_MONKEY_SEED", DefaultSeed);
    const auto countSetting =
        EnvNumber("CORVENNA_MONKEY_ACTIONS", static_cast<std::uint64_t>(DefaultActions));
    QVERIFY2(seedSetting, "CORVENNA_MONKEY_SEED is not a number");
    QVERIFY2(countSetting && *countSetting > 0 &&
                 *countSetting < static_cast<std::uint64_t>(std::numeric_limits<long long>::max()),
             "CORVENNA_MONKEY_ACTIONS is not a positive number");
    seed = *seedSetting;
    actions = static_cast<long long>(*countSetting);
    rng.engine.seed(seed);
    qInfo("monkey: seed %llu, %lld actions", static_cast<unsigned long long>(seed), actions);

    // The program's own start, as main() does it.
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Listen in on what each request hands the window Form1 installed.
    Module1::InstallInfoWindow(&RecordAndOpen);

    txtH1 = findControl<QLineEdit>(form, "txtH1");
    txtH2 = findControl<QLineEdit>(form, "txtH2");
    txtW1 = findControl<QLineEdit>(form, "txtW1");
    txtW2 = findControl<QLineEdit>(form, "txtW2");
    txtResult = findControl<QLineEdit>(form, "txtResult");
    calcCmd = findControl<QPushButton>(form, "calcCmd");
    unitshiftCmd = findControl<QPushButton>(form, "unitshiftCmd");
    lblA = findControl<QLabel>(form, "lblA");
    lblB = findControl<QLabel>(form, "lblB");
    lblC = findControl<QLabel>(form, "lblC");
    lblD = findControl<QLabel>(form, "lblD");
    menuBar = findControl<QMenuBar>(form, "menuBar");
    menuItems = {findControl<QAction>(form, "mnuDisclaimer"),
                 findControl<QAction>(form, "mnuBMIMath"), findControl<QAction>(form, "mnuAbout")};

    // The entry fields hold 50,000 characters; what goes past is cut and
    // reported, which the actions below expect.
    for (QLineEdit *field : {txtH1, txtH2, txtW1, txtW2, txtResult})
        QCOMPARE(field->maxLength(), 50000);

    // The texts the window starts with.
    before = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
              QStringLiteral("Result:")};
    const QStringList atStart = checkForm1() << checkInfoWindow();
    QVERIFY2(atStart.isEmpty(), qPrintable(atStart.join(QLatin1Char('\n'))));

    previousHandler = qInstallMessageHandler(&FilterMessages);
    InstallCrashNote();
    watchdog.start(seed);
}

void Monkey::cleanupTestCase()
{
    watchdog.stop();
    if (previousHandler)
        qInstallMessageHandler(previousHandler);
    qDeleteAll(allInfoWindows());
    delete form;
}

void Monkey::randomActions()
{
    for (long long i = 0; i < actions; ++i) {
        SetCrashNote(seed, i);
        watchdog.action.store(i);
        unexpectedWarnings.clear();
        expectedMessage.reset();
        const std::array<QLineEdit *, 5> all = fields();
        for (std::size_t f = 0; f < all.size(); ++f)
            before[f] = all[f]->text();
        edited = nullptr;
        expectedFieldText.reset();
        expectedResult.reset();

        const Act act = pickAction();
        guard.arm(static_cast<BoxClose>(rng.below(4)));
        const QString what = perform(act);
        QStringList problems;
        if (QApplication::activeModalWidget())
            problems << QStringLiteral("the action returned with a modal window open");
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        guard.disarm();

        problems << guard.problems << checkBoxes() << checkForm1() << checkInfoWindow();
        if (expectedMessage && guard.seen.size() == 1)
            ++counts.messageBoxes;
        for (const QString &warning : std::as_const(unexpectedWarnings))
            problems << QStringLiteral("Qt warned: ") + warning;

        recent.push_back(QStringLiteral("  %1: %2").arg(i).arg(what));
        if (recent.size() > 8)
            recent.pop_front();
        if ((i + 1) % 100000 == 0)
            qInfo("monkey: %lld actions done", i + 1);
        if (!problems.isEmpty()) {
            const QString report =
                QStringLiteral("seed %1, action %2 (%3):\n  %4\nlast actions:\n%5\nreplay: "
                               "CORVENNA_MONKEY_SEED=%1 CORVENNA_MONKEY_ACTIONS=%6")
                    .arg(seed)
                    .arg(i)
                    .arg(what, problems.join(QStringLiteral("\n  ")),
                         QStringList(recent.begin(), recent.end()).join(QLatin1Char('\n')))
                    .arg(i + 1);
            QFAIL(qPrintable(report));
        }
    }
    crashNoteLength = 0;

    qInfo("monkey: %lld calculations, %lld results compared with CalcBmi, %lld message boxes, "
          "%lld information windows opened, %lld long pastes",
          counts.calculations, counts.resultsCompared, counts.messageBoxes,
          counts.infoWindowsOpened, counts.longPastes);
    // A monkey that never reaches a behaviour has not tested it.
    if (actions >= 5000) {
        QVERIFY(counts.resultsCompared > counts.calculations / 50);
        QVERIFY(counts.messageBoxes > counts.calculations / 50);
        QVERIFY(counts.infoWindowsOpened > 0);
        QVERIFY(counts.longPastes > 0);
    }
}

Act Monkey::pickAction()
{
    const bool infoOpen = infoShown.has_value();
    int total = 0;
    for (const Weighted &w : Weights) {
        if (infoOpen || !w.needsInfoWindow)
            total += w.weight;
    }
    int draw = rng.below(total);
    for (const Weighted &w : Weights) {
        if (!infoOpen && w.needsInfoWindow)
            continue;
        if (draw < w.weight)
            return w.act;
        draw -= w.weight;
    }
    return Act::Calculate;
}

QString Monkey::perform(Act act)
{
    switch (act) {
    case Act::EnterNumber:
        return enterNumber(randomVisibleEntry());
    case Act::TypeEntry:
        return typeEntry(randomVisibleEntry());
    case Act::PasteEntry:
        return pasteEntry(randomVisibleEntry());
    case Act::TypeResult:
        resultTyped = true;
        return typeEntry(txtResult);
    case Act::Calculate:
        return calculate();
    case Act::ShiftScale:
        return shiftScale();
    case Act::Menu:
        return menu();
    case Act::ButtonKeys:
        return buttonKeys();
    case Act::InfoOk:
        return infoOk();
    case Act::InfoCloseBox:
        return infoCloseBox();
    case Act::InfoType:
        return infoType();
    case Act::InfoKeys:
        return infoKeys();
    }
    return QString();
}

QLineEdit *Monkey::randomVisibleEntry()
{
    // Hidden fields cannot be reached by the user.
    const std::array<QLineEdit *, 4> reachable = {txtH1, txtW1, txtH2, txtW2};
    return reachable[static_cast<std::size_t>(rng.below(unitSet ? 2 : 4))];
}

std::array<QLineEdit *, 5> Monkey::fields() const
{
    return {txtH1, txtH2, txtW1, txtW2, txtResult};
}

// A click somewhere in the field puts the cursor there, then Home or End.
void Monkey::focusField(QLineEdit *field, QString &log)
{
    edited = field;
    QTest::mouseClick(field, Qt::LeftButton, {}, PointInside(rng, *field));
    if (rng.percent(80)) {
        QTest::keyClick(field, Qt::Key_End);
        log += QStringLiteral(" click End");
    } else {
        QTest::keyClick(field, Qt::Key_Home);
        log += QStringLiteral(" click Home");
    }
    if (field->text().size() > LongestField) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        log += QStringLiteral(" Ctrl+A");
    }
}

// What most users do: select what is there and type a number over it,
// which leaves the number alone in the field.
QString Monkey::enterNumber(QLineEdit *field)
{
    QString log = QStringLiteral("enter a number into ") + field->objectName() + QLatin1Char(':');
    focusField(field, log);
    const QString text = NumberText(rng);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeKeys(field, text);
    expectedFieldText = text;
    return log + QStringLiteral(" Ctrl+A type ") + Shown(text);
}

QString Monkey::typeEntry(QLineEdit *field)
{
    QString log = QStringLiteral("type into ") + field->objectName() + QLatin1Char(':');
    focusField(field, log);
    return log + editSteps(field);
}

QString Monkey::editSteps(QLineEdit *field)
{
    QString log;
    const int steps = 1 + rng.below(3);
    for (int s = 0; s < steps; ++s) {
        const int kind = rng.below(100);
        if (kind < 35) {
            const QString text = TypedText(rng);
            expectCut(field, text.size());
            typeKeys(field, text);
            log += QStringLiteral(" type ") + Shown(text);
        } else if (kind < 60) {
            const QString text = TypedText(rng);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            expectCut(field, text.size());
            typeKeys(field, text);
            log += QStringLiteral(" Ctrl+A type ") + Shown(text);
        } else if (kind < 75) {
            const int n = 1 + rng.below(3);
            for (int k = 0; k < n; ++k)
                QTest::keyClick(field, Qt::Key_Backspace);
            log += QStringLiteral(" Backspace x%1").arg(n);
        } else if (kind < 85) {
            const int n = 1 + rng.below(2);
            QTest::keyClick(field, Qt::Key_Home);
            for (int k = 0; k < n; ++k)
                QTest::keyClick(field, Qt::Key_Delete);
            log += QStringLiteral(" Home Delete x%1").arg(n);
        } else if (kind < 95) {
            QTest::keyClick(field, Qt::Key_End);
            log += QStringLiteral(" End");
        } else {
            const bool del = rng.percent(50);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, del ? Qt::Key_Delete : Qt::Key_Backspace);
            log += del ? QStringLiteral(" Ctrl+A Delete") : QStringLiteral(" Ctrl+A Backspace");
        }
    }
    return log;
}

// A text longer than the room the field has left (its selection counts as
// room) is cut, and one message names the field, however many keys went past.
void Monkey::expectCut(const QLineEdit *field, qsizetype incoming)
{
    const qsizetype room = 50000 - field->text().size() + field->selectedText().size();
    if (incoming > room)
        expectedMessage = QStringLiteral("You entered too much for %1: the field keeps only 50000 "
                                         "characters, the rest was left out")
                              .arg(CutFieldName(field->objectName(), unitSet));
}

QString Monkey::pasteEntry(QLineEdit *field)
{
    QString log = QStringLiteral("paste into ") + field->objectName() + QLatin1Char(':');
    focusField(field, log);
    if (rng.percent(30)) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        log += QStringLiteral(" Ctrl+A");
    }
    const qsizetype length = PasteLength(rng);
    if (length > 10000)
        ++counts.longPastes;
    const QString text = PastedText(rng, length);
    QGuiApplication::clipboard()->setText(text);
    expectCut(field, text.size());
    if (rng.percent(80)) {
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        log += QStringLiteral(" Ctrl+V ");
    } else {
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        log += QStringLiteral(" Shift+Insert ");
    }
    return log + Shown(text);
}

QString Monkey::calculate()
{
    ++counts.calculations;
    // The texts as the fields held them before the click, in the order of fields().
    const CalcOutcome outcome = CalcBmi(unitSet, u16View(before[0]), u16View(before[1]),
                                        u16View(before[2]), u16View(before[3]));
    QString log;
    if (rng.percent(75)) {
        QTest::mouseClick(calcCmd, Qt::LeftButton, {}, PointInside(rng, *calcCmd));
        log = QStringLiteral("click calcCmd");
    } else {
        QTest::keyClick(calcCmd, Qt::Key_Space);
        log = QStringLiteral("Space on calcCmd");
    }
    if (!outcome.Message.empty()) {
        expectedMessage = toQString(outcome.Message);
        log += QStringLiteral(", box closed by ") + QLatin1String(Name(guard.way));
    } else {
        ++counts.resultsCompared;
        expectedResult = toQString(outcome.ResultText);
        resultTyped = false;
        log += QStringLiteral(", expect ") + *expectedResult;
    }
    return log;
}

QString Monkey::shiftScale()
{
    QString log;
    if (rng.percent(75)) {
        QTest::mouseClick(unitshiftCmd, Qt::LeftButton, {}, PointInside(rng, *unitshiftCmd));
        log = QStringLiteral("click unitshiftCmd");
    } else {
        QTest::keyClick(unitshiftCmd, Qt::Key_Space);
        log = QStringLiteral("Space on unitshiftCmd");
    }
    unitSet = !unitSet;
    return log;
}

QString Monkey::menu()
{
    const int code = rng.below(3);
    QAction *item = menuItems[static_cast<std::size_t>(code)];
    QString log;
    if (rng.percent(50)) {
        item->trigger();
        log = QStringLiteral("trigger ") + item->objectName();
    } else {
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(item).center());
        log = QStringLiteral("click ") + item->objectName() + QStringLiteral(" in the menu bar");
    }
    lastRequested = static_cast<std::int16_t>(code);
    if (!infoShown) {
        infoShown = lastRequested;
        infoPristine = true;
        ++counts.infoWindowsOpened;
    }
    return log;
}

// Neither button of the main window answers Return or Escape.
QString Monkey::buttonKeys()
{
    QPushButton *button = rng.percent(50) ? calcCmd : unitshiftCmd;
    const Qt::Key key = rng.percent(50) ? Qt::Key_Return : Qt::Key_Escape;
    QTest::keyClick(button, key);
    return QStringLiteral("%1 on %2")
        .arg(key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("Escape"),
             button->objectName());
}

Form2 *Monkey::openInfoWindow() const
{
    return infoWindows().value(0, nullptr);
}

QString Monkey::infoOk()
{
    Form2 *info = openInfoWindow();
    if (!info)
        return QStringLiteral("no information window to press OK in");
    auto *ok = findControl<QPushButton>(info, "Command1");
    QString log;
    if (rng.percent(75)) {
        QTest::mouseClick(ok, Qt::LeftButton, {}, PointInside(rng, *ok));
        log = QStringLiteral("click OK! in Form2");
    } else {
        QTest::keyClick(ok, Qt::Key_Space);
        log = QStringLiteral("Space on OK! in Form2");
    }
    infoShown.reset();
    return log;
}

QString Monkey::infoCloseBox()
{
    Form2 *info = openInfoWindow();
    if (!info)
        return QStringLiteral("no information window to close");
    info->close();
    infoShown.reset();
    return QStringLiteral("close Form2 by its close box");
}

QString Monkey::infoType()
{
    Form2 *info = openInfoWindow();
    if (!info)
        return QStringLiteral("no information window to type into");
    auto *text = findControl<QPlainTextEdit>(info, "Text1");
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, PointInside(rng, *text->viewport()));
    const QString typed = TypedText(rng);
    typeKeys(text, typed);
    if (rng.percent(30))
        QTest::keyClick(text, Qt::Key_Return);
    infoPristine = false;
    return QStringLiteral("type into Text1: ") + Shown(typed);
}

// "OK!" answers neither Return nor Escape: the window stays open.
QString Monkey::infoKeys()
{
    Form2 *info = openInfoWindow();
    if (!info)
        return QStringLiteral("no information window to press keys in");
    auto *ok = findControl<QPushButton>(info, "Command1");
    const Qt::Key key = rng.percent(50) ? Qt::Key_Return : Qt::Key_Escape;
    QTest::keyClick(ok, key);
    return QStringLiteral("%1 on OK! in Form2")
        .arg(key == Qt::Key_Return ? QStringLiteral("Return") : QStringLiteral("Escape"));
}

QStringList Monkey::checkBoxes() const
{
    QStringList problems;
    if (!expectedMessage) {
        for (const ShownMessage &box : guard.seen)
            problems << QStringLiteral("unexpected message box ") + Shown(box.prompt);
        return problems;
    }
    if (guard.seen.size() != 1) {
        problems << QStringLiteral("expected one message box %1, saw %2")
                        .arg(Shown(*expectedMessage))
                        .arg(guard.seen.size());
        return problems;
    }
    const ShownMessage &box = guard.seen.front();
    if (box.prompt != *expectedMessage)
        problems << QStringLiteral("message box says %1, CalcBmi says %2")
                        .arg(Shown(box.prompt), Shown(*expectedMessage));
    if (!KnownMessages.contains(box.prompt))
        problems << QStringLiteral("message box prompt is none of the known messages: ") +
                        Shown(box.prompt);
    for (const QString &fault : messageBoxFaults(box))
        problems << QStringLiteral("message box ") + fault;
    return problems;
}

QStringList Monkey::checkForm1() const
{
    QStringList problems;
    if (!form || !form->isVisible())
        return {QStringLiteral("Form1 is gone")};
    const std::array<QLineEdit *, 5> all = fields();
    for (std::size_t f = 0; f < all.size(); ++f) {
        const QLineEdit *field = all[f];
        if (field == edited) {
            if (expectedFieldText && field->text() != *expectedFieldText)
                problems << QStringLiteral("%1 holds %2, the user typed %3 over all of it")
                                .arg(field->objectName(), Shown(field->text()),
                                     Shown(*expectedFieldText));
        } else if (field == txtResult && expectedResult) {
            if (field->text() != *expectedResult)
                problems << QStringLiteral("txtResult holds %1, CalcBmi says %2")
                                .arg(Shown(field->text()), Shown(*expectedResult));
        } else if (field->text() != before[f]) {
            problems << QStringLiteral("%1 holds %2, it held %3 and the action did not edit it")
                            .arg(field->objectName(), Shown(field->text()), Shown(before[f]));
        }
    }
    static const QRegularExpression index(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    if (!resultTyped && txtResult->text() != QLatin1String("Result:") &&
        !index.match(txtResult->text()).hasMatch())
        problems << QStringLiteral("txtResult holds ") + Shown(txtResult->text());

    const ScaleView view = ScaleViewFor(unitSet);
    if (form->UnitSet != unitSet)
        problems
            << QStringLiteral("UnitSet is %1 after the clicks on unitshiftCmd").arg(form->UnitSet);
    if (unitshiftCmd->text() != toQString(view.ButtonCaption))
        problems << QStringLiteral("unitshiftCmd reads ") + Shown(unitshiftCmd->text());
    if (lblA->text() != toQString(view.HeightUnit) || lblC->text() != toQString(view.WeightUnit))
        problems << QStringLiteral("unit labels read %1 and %2").arg(lblA->text(), lblC->text());
    for (QWidget *second : std::initializer_list<QWidget *>{txtH2, txtW2, lblB, lblD}) {
        if (second->isVisible() != view.SecondFieldsShown)
            problems << QStringLiteral("%1 is %2")
                            .arg(second->objectName(), second->isVisible()
                                                           ? QStringLiteral("shown")
                                                           : QStringLiteral("hidden"));
    }
    return problems;
}

QStringList Monkey::checkInfoWindow() const
{
    QStringList problems;
    const QList<Form2 *> windows = allInfoWindows();
    if (!infoShown) {
        if (!windows.empty())
            problems << QStringLiteral("%1 information windows exist after it was closed")
                            .arg(windows.size());
    } else if (windows.size() != 1) {
        problems << QStringLiteral("%1 information windows exist, not one").arg(windows.size());
    } else {
        Form2 *info = windows.front();
        const InfoEntry entry = InfoFor(*infoShown);
        if (!info->isVisible())
            problems << QStringLiteral("the information window is hidden");
        if (info->windowTitle() != toQString(entry.Caption))
            problems << QStringLiteral("the information window is captioned %1, it opened for %2")
                            .arg(Shown(info->windowTitle()), Shown(toQString(entry.Caption)));
        auto *text = findControl<QPlainTextEdit>(info, "Text1");
        if (infoPristine && text->toPlainText() != infoTextShown(*infoShown))
            problems << QStringLiteral("Text1 shows ") + Shown(text->toPlainText());
    }
    if (lastRequested) {
        const InfoEntry entry = InfoFor(*lastRequested);
        if (!lastHanded)
            problems << QStringLiteral("the window was handed nothing, the last request was for ") +
                            Shown(toQString(entry.Caption));
        else if (lastHanded->first != entry.Caption || lastHanded->second != entry.Text)
            problems << QStringLiteral("the window was handed %1, the last request was for %2")
                            .arg(Shown(toQString(lastHanded->first)),
                                 Shown(toQString(entry.Caption)));
    }
    return problems;
}

int main(int argc, char *argv[])
{
    // The long run is started by hand: no display is needed, and the run is
    // bounded per action by the watchdog, not by Qt Test's per-function limit.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "604800000");
    QApplication app(argc, argv);
    Monkey monkey;
    return QTest::qExec(&monkey, argc, argv);
}

#include "monkey.moc"
