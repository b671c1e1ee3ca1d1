#include "platform/ui/TrayStatusItem.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "platform/ui/PlatformWindows.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

TrayStatusItem::TrayStatusItem(QObject *parent) : StatusItem(parent)
{
    m_tray.setIcon(icon(false));
    m_tray.setToolTip(u"Kivo Ads"_s);
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also sends a click first.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked(anchor());
        else if (reason == QSystemTrayIcon::Context && !m_menu)
            Q_EMIT menuRequested(QCursor::pos());
    });
    // Where Qt looks for a tray only once, an icon shown with none there never appears,
    // and Qt warns as it gives up on the X11 tray's way in.
    if (PlatformWindows::findsLaterTray() || QSystemTrayIcon::isSystemTrayAvailable())
        m_tray.show();
}

QPoint TrayStatusItem::anchor() const
{
    return clickPoint(m_tray.geometry(), QCursor::pos());
}

void TrayStatusItem::setMenu(const std::function<void(QMenu *)> &fill)
{
    // Made once, before a host reads it (it may read the items before it ever opens the
    // menu): a menu made anew at each opening leaves memory behind in the export to the
    // desktop's panel.
    if (m_menu)
        return;
    m_menu = std::make_unique<QMenu>();
    // Given to the tray first, so the items are filled knowing whether they are exported.
    m_tray.setContextMenu(m_menu.get());
    fill(m_menu.get());
}

bool TrayStatusItem::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setTitle(const QString &)
{
    // No text fits beside a tray icon; the tooltip carries the figure.
}

void TrayStatusItem::setUnreadDot(bool shown)
{
    if (shown == m_dot)
        return;
    m_dot = shown;
    m_tray.setIcon(icon(shown));
}

void TrayStatusItem::setAccessibleLabel(const QString &)
{
    // A tray icon has no name of its own for screen readers beyond its tooltip, which
    // says all the label does.
}

void TrayStatusItem::setToolTip(const QString &text)
{
    // Business names are plain text: one that looks like markup is shown as written.
    const QString shown = Qt::mightBeRichText(text) ? u"<html>"_s + text.toHtmlEscaped() : text;
    if (shown != m_tray.toolTip())
        m_tray.setToolTip(shown);
}

QImage TrayStatusItem::render(int size, bool dot)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark tile with the accent trend line reads on light and dark tray bars alike.
    const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
    painter.setPen(QPen(Kivo::hairlineStrong, 1));
    painter.setBrush(Kivo::canvas);
    painter.drawRoundedRect(tile, size * 0.22, size * 0.22);
    const qreal inset = size * 0.16;
    Symbol::paint(painter, tile.adjusted(inset, inset, -inset, -inset), u"chart.line.uptrend.xyaxis"_s, Kivo::accent,
                  SymbolWeight::semibold);
    if (dot) {
        // Ringed in the tile's colour so it stands off the mark and the bar.
        const qreal radius = size * 0.2;
        const QPointF centre(size - radius - 0.5, radius + 0.5);
        painter.setPen(QPen(Kivo::canvas, qMax(1.0, size / 16.0)));
        painter.setBrush(Kivo::accent);
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

const QIcon &TrayStatusItem::icon(bool dot)
{
    static const auto build = [](bool withDot) {
        QIcon result;
        for (int size : {16, 22, 24, 32, 48, 64})
            result.addPixmap(QPixmap::fromImage(render(size, withDot)));
        return result;
    };
    static const QIcon plain = build(false);
    static const QIcon dotted = build(true);
    return dot ? dotted : plain;
}

} // namespace kivo
