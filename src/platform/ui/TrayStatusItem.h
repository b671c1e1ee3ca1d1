#pragma once

#include "platform/StatusItem.h"

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>

namespace kivo {

// The status item as a QSystemTrayIcon. A tray slot is small, too small to read a figure
// in, so the icon carries the client's mark and the unread dot, and the figure is read in
// the tooltip. The icon changes only when the dot comes or goes; each size of it is drawn
// once.
// Its menu is the tray's own, so a StatusNotifierItem host gets it over D-Bus; a click
// reports where the host puts the icon when the tray says, else the pointer.
class TrayStatusItem final : public StatusItem
{
    Q_OBJECT

public:
    explicit TrayStatusItem(QObject *parent = nullptr);

    bool isAvailable() const override;
    void setTitle(const QString &title) override;
    void setUnreadDot(bool shown) override;
    void setAccessibleLabel(const QString &label) override;
    void setToolTip(const QString &text) override;

    // The mark at one square size, with or without the dot, the dot inside the square.
    static QImage render(int size, bool dot);
    // The icon the tray shows: the mark drawn for each size a host asks for, in the largest
    // square that size holds, never scaled from another size.
    static const QIcon &icon(bool dot);

    // Gives the item its menu, filled once by `fill`; the menu keeps itself up to date as
    // it opens. Until then a context click is reported as `menuRequested`.
    void setMenu(const std::function<void(QMenu *)> &fill);
    QMenu *menu() const { return m_menu.get(); }

    QSystemTrayIcon &tray() { return m_tray; }

private:
    QPoint anchor() const;

    // Before the tray, which must let go of the menu first.
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon m_tray;
    bool m_dot = false;
};

} // namespace kivo
