#pragma once

#include "platform/StatusItem.h"

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace kivo {

class TrayHostWatch;

// The status item as a QSystemTrayIcon. A tray slot is small, too small to read a figure
// in, so the icon carries the client's mark and the unread dot, and the figure is read in
// the tooltip. The icon changes only when the dot comes or goes; each size of it is drawn
// once.
// Its menu is the tray's own, so a StatusNotifierItem host gets it over D-Bus; a click
// reports where the host puts the icon when the tray says, else the pointer.
// Qt decides once, as the first tray icon is made, whether the desktop's tray speaks
// D-Bus; an icon made before such a host runs never reaches it. So the icon, with its
// menu, is made only once a tray host of either kind is there.
class TrayStatusItem final : public StatusItem
{
    Q_OBJECT

public:
    explicit TrayStatusItem(QObject *parent = nullptr);
    ~TrayStatusItem() override;

    bool isAvailable() const override;
    void setTitle(const QString &title) override;
    void setUnreadDot(bool shown) override;
    void setAccessibleLabel(const QString &label) override;
    void setToolTip(const QString &text) override;
    // As the tray shows it, also before there is one.
    QString toolTip() const { return m_toolTip; }

    // The mark at one square size, with or without the dot, the dot inside the square.
    static QImage render(int size, bool dot);
    // The icon the tray shows: the mark drawn for each size a host asks for, in the largest
    // square that size holds, never scaled from another size.
    static const QIcon &icon(bool dot);

    // Gives the item its menu, filled by `fill` once, and again for a tray icon made
    // later; the menu keeps itself up to date as it opens. Until then a context click is
    // reported as `menuRequested`.
    void setMenu(const std::function<void(QMenu *)> &fill);
    QMenu *menu() const { return m_menu.get(); }

    // None until a tray host runs.
    QSystemTrayIcon *tray() const { return m_tray.get(); }

private:
    void makeTray();
    void makeMenu();
    QPoint anchor() const;

    std::function<void(QMenu *)> m_fill;
    // Before the tray, which must let go of the menu first.
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    // Until a tray host comes.
    TrayHostWatch *m_hosts = nullptr;
    QString m_toolTip;
    bool m_dot = false;
};

} // namespace kivo
