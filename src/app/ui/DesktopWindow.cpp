#include "app/ui/DesktopWindow.h"

#include "kit/LocalizedText.h"
#include "kit/ui/WebSurface.h"
#include "platform/Defaults.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace kivo {

const QString DesktopWindow::frameKey = QStringLiteral("PelorinDesktopWorkspace");

DesktopWindow::DesktopWindow(Defaults &defaults, QWidget *parent) : QMainWindow(parent), m_defaults(defaults)
{
    setWindowTitle(localizedText(QStringLiteral("Kivo Ads")));
    setMinimumSize(smallestSize);
    // Open in… shows web pages in this window; it must not be re-created for the first.
    WebSurface::prepareWindow(this);
    if (!restoreFrame()) {
        resize(initialSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, initialSize, screen->availableGeometry()));
    }
}

DesktopWindow::~DesktopWindow()
{
    if (isVisible())
        saveFrame();
}

void DesktopWindow::present()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void DesktopWindow::saveFrame()
{
    m_defaults.setValue(frameKey, QString::fromLatin1(saveGeometry().toBase64()));
}

bool DesktopWindow::restoreFrame()
{
    const QJsonValue saved = m_defaults.value(frameKey);
    if (!saved.isString())
        return false;
    // Qt checks the frame against the screens there are now and keeps it reachable.
    return restoreGeometry(QByteArray::fromBase64(saved.toString().toLatin1()));
}

void DesktopWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace kivo
