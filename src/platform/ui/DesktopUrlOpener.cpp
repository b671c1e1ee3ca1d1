#include "platform/ui/DesktopUrlOpener.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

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

} // namespace

DesktopUrlOpener::DesktopUrlOpener(QString launcher) : m_launcher(std::move(launcher))
{}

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
    if (program.isEmpty()) {
        showFailure(url, over);
        return false;
    }
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, process,
                     [process, url, over](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             showFailure(url, over);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, url, over](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        showFailure(url, over);
    });
    process->start();
    return true;
}

} // namespace kivo
