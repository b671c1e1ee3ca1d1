#pragma once

#include <QMainWindow>
#include <QMargins>

class QScreen;

namespace kivo {

class Defaults;

// The one desktop window: 1280 by 850 at first, never smaller than 1040 by 710, its
// frame kept in the defaults across launches. On a screen too small for either it takes
// what the screen has: the window, its title bar included, always fits the available
// area it opens on. Closing hides it; its controller then lets it go and keeps what the
// next one shows.
class DesktopWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesktopWindow(Defaults &defaults, QWidget *parent = nullptr);
    // Quitting with the window open keeps its frame too.
    ~DesktopWindow() override;

    static constexpr QSize initialSize{1280, 850};
    static constexpr QSize smallestSize{1040, 710};
    // The defaults key of the saved frame.
    static const QString frameKey;

    // Shows the window (restored from minimized) and brings it to the front.
    void present();
    void saveFrame();

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool restoreFrame();
    static const QScreen *screenFor(const QRect &area);
    // The minimum for the window's screen and, with `place`, the geometry made to fit it.
    void fitToScreen(bool place);
    void followFrame();

    Defaults &m_defaults;
    // The window manager's frame as last seen; none until the window is first framed.
    QMargins m_frame;
    const QScreen *m_screen = nullptr;
};

} // namespace kivo
