#include "app/ui/DesktopWindow.h"

#include "app/WindowFit.h"
#include "app/ui/SheetFit.h"
#include "kit/LocalizedText.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/WebSurface.h"
#include "platform/Defaults.h"
#include "platform/ui/PlatformWindows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

const QString DesktopWindow::frameKey = u"PelorinDesktopWorkspace"_s;

DesktopWindow::DesktopWindow(Defaults &defaults, QWidget *parent) : QMainWindow(parent), m_defaults(defaults)
{
    setWindowTitle(localizedText(u"Kivo Ads"_s));
    // Open in… shows web pages in this window; it must not be re-created for the first.
    WebSurface::prepareWindow(this);
    // Every sheet and dialog it opens stays on the screen, whatever the screen's size and scale.
    SheetFit::watch(*this);
    if (!restoreFrame()) {
        resize(initialSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect available = PlatformWindows::availableGeometry(*screen);
            setMinimumSize(WindowFit::minimum(smallestSize, m_frame, available));
            setGeometry(WindowFit::centred(initialSize, m_frame, available));
        } else {
            setMinimumSize(smallestSize);
        }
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
    if (!restoreGeometry(QByteArray::fromBase64(saved.toString().toLatin1())))
        return false;
    // Qt keeps the title bar reachable but not the size: a frame saved on a larger screen,
    // or at another scale, is made to fit the screen it opens on.
    fitToScreen(true);
    return true;
}

const QScreen *DesktopWindow::screenFor(const QRect &area)
{
    if (const QScreen *screen = QGuiApplication::screenAt(area.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

void DesktopWindow::fitToScreen(bool place)
{
    const QScreen *screen = screenFor(geometry());
    if (!screen) {
        setMinimumSize(smallestSize);
        return;
    }
    m_screen = screen;
    const QRect available = PlatformWindows::availableGeometry(*screen);
    setMinimumSize(WindowFit::minimum(smallestSize, m_frame, available));
    if (place && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setGeometry(WindowFit::fit(geometry(), m_frame, available));
}

void DesktopWindow::followFrame()
{
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame != m_frame) {
        // The window manager has just framed the window: with its title bar the window
        // must still fit. Later moves are the user's and are left alone.
        m_frame = frame;
        fitToScreen(true);
    } else if (screenFor(inner) != m_screen) {
        fitToScreen(false);
    }
}

void DesktopWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    followFrame();
}

void DesktopWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    followFrame();
}

void DesktopWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    followFrame();
}

void DesktopWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Some window managers report the frame only by the time they hand over the focus.
    if (event->type() == QEvent::ActivationChange)
        followFrame();
}

bool DesktopWindow::event(QEvent *event)
{
    // New figures resize labels deep in the screens: the layouts settle before the frame
    // is drawn, so it is drawn once with all of them.
    if (event->type() == QEvent::UpdateRequest)
        settleLayouts();
    return QMainWindow::event(event);
}

void DesktopWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Its sheets and pop-ups go with it (a window of their own would stay on screen); what
    // they showed is kept by the models, which bring them back with the window. A dialog
    // that holds the whole application waits for its answer, and the window for it.
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->isWindow() && child->isVisible() && child->windowModality() != Qt::ApplicationModal)
            child->hide();
    }
    Q_EMIT closed();
}

} // namespace kivo
