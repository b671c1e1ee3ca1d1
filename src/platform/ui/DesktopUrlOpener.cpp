#include "platform/ui/DesktopUrlOpener.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QCoroTask>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Debian 12's C library declares it without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

void showFailure(const QUrl &url, QWidget *over)
{
    // Only the host: a page's query may carry more than a log should.
    qCWarning(logApp, "Kivo Ads: no browser took an address on %s", qUtf8Printable(url.host()));
    auto *notice = new QDialog(over);
    notice->setObjectName(DesktopUrlOpener::noticeName());
    notice->setWindowTitle(localizedText(u"Kivo Ads"_s));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(over ? Qt::WindowModal : Qt::NonModal);
    auto *column = new QVBoxLayout(notice);
    auto *title = new QLabel(DesktopUrlOpener::failureTitle(), notice);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *text = new QLabel(localizedText(u"No web browser could be started. Open this address yourself:"_s), notice);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    // One line the user can read whole, select and copy; as wide as the address, up to
    // the screen's width.
    auto *address = new QLineEdit(url.toDisplayString(), notice);
    address->setReadOnly(true);
    address->setCursorPosition(0);
    const QScreen *screen = over ? over->screen() : QApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() - 120 : 1000;
    const int needed = address->fontMetrics().horizontalAdvance(address->text()) + 24;
    address->setMinimumWidth(qBound(360, needed, qMax(360, widest)));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, notice);
    QObject::connect(buttons, &QDialogButtonBox::accepted, notice, &QDialog::accept);
    column->addWidget(title);
    column->addWidget(text);
    column->addWidget(address);
    column->addWidget(buttons);
    notice->show();
}

// The launcher's process, given the address as its one argument, its output dropped and
// its errors on ours, with the signals as a fresh program has them.
std::optional<pid_t> spawn(const QString &program, const QUrl &url)
{
    const QByteArray path = QFile::encodeName(program);
    QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
    char *arguments[] = {const_cast<char *>(path.constData()), address.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // A launcher that cannot be run (not there, not a program) fails here.
    const int failed = posix_spawn(&pid, path.constData(), &files, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0)
        return std::nullopt;
    return pid;
}

// One launcher from its start to its end, which it reaps. While watched, an end other
// than success shows the notice. A plain child, not a QProcess: one of those is ended
// when it goes, and a launcher that runs the browser must outlive the client.
class Launch final : public QObject
{
public:
    Launch(pid_t pid, QUrl url, QPointer<QWidget> over, QObject *parent)
        : QObject(parent), m_pid(pid), m_ended(::pidfd_open(pid, 0)), m_url(std::move(url)), m_over(std::move(over))
    {
        if (m_ended < 0)
            return;
        m_notifier = new QSocketNotifier(m_ended, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &Launch::reap);
    }

    ~Launch() override
    {
        if (m_ended >= 0)
            ::close(m_ended);
    }

    // The launcher is on its own from here: its end is reaped and nothing more.
    void stopWatching()
    {
        reap();
        m_watched = false;
        // Without a way to learn of its end it is left as it is.
        if (m_ended < 0)
            deleteLater();
    }

private:
    void reap()
    {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return;
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_watched && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            showFailure(m_url, m_over);
        m_watched = false;
        deleteLater();
    }

    pid_t m_pid;
    int m_ended;
    QSocketNotifier *m_notifier = nullptr;
    QUrl m_url;
    QPointer<QWidget> m_over;
    bool m_watched = true;
};

QCoro::Task<> watch(Clock &clock, QPointer<Launch> launch)
{
    auto wait = clock.sleep(DesktopUrlOpener::watchedFor);
    co_await std::move(wait);
    if (launch)
        launch->stopWatching();
}

} // namespace

DesktopUrlOpener::DesktopUrlOpener(Clock &clock, QString launcher) : m_clock(clock), m_launcher(std::move(launcher))
{}

DesktopUrlOpener::~DesktopUrlOpener() = default;

QString DesktopUrlOpener::defaultLauncher()
{
    return u"xdg-open"_s;
}

QString DesktopUrlOpener::failureTitle()
{
    return localizedText(u"Couldn’t open the link"_s);
}

QString DesktopUrlOpener::noticeName()
{
    return u"linkFailure"_s;
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    // Over the window the click came from; from the tray there is none.
    const QPointer<QWidget> over = QApplication::activeWindow();
    const QString program = QStandardPaths::findExecutable(m_launcher);
    const auto pid = program.isEmpty() ? std::nullopt : spawn(program, url);
    if (!pid) {
        showFailure(url, over);
        return false;
    }
    watch(m_clock, new Launch(*pid, url, over, &m_launches));
    return true;
}

} // namespace kivo
