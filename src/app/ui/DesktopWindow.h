#pragma once

#include <QMainWindow>

namespace kivo {

class Defaults;

// The one desktop window: 1280 by 850 at first, never smaller than 1040 by 710, its
// frame kept in the defaults across launches. Closing hides it; its controller then lets
// it go and keeps what the next one shows.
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
    void closeEvent(QCloseEvent *event) override;

private:
    bool restoreFrame();

    Defaults &m_defaults;
};

} // namespace kivo
