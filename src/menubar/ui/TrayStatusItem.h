#pragma once

#include "platform/StatusItem.h"

#include <QIcon>
#include <QImage>
#include <QSystemTrayIcon>

namespace kivo {

// The status item as a QSystemTrayIcon. A tray slot is a small square, too small to
// read a figure in, so the icon carries the client's mark and the unread dot, and the
// figure is read in the tooltip. The icon is redrawn only when the dot comes or goes.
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

    // The mark at one square size, with or without the dot.
    static QImage render(int size, bool dot);

    QSystemTrayIcon &tray() { return m_tray; }

private:
    static const QIcon &icon(bool dot);

    QSystemTrayIcon m_tray;
    bool m_dot = false;
};

} // namespace kivo
