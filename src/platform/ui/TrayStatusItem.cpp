#include "platform/ui/TrayStatusItem.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>

namespace kivo {

TrayStatusItem::TrayStatusItem(QObject *parent)
    : StatusItem(parent)
    , m_label(QStringLiteral("Kivo Ads"))
{
    m_tray.setIcon(icon(false));
    updateToolTip();
    connect(&m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also sends a click first; the context click has no menu here.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked(QCursor::pos());
    });
    m_tray.show();
}

bool TrayStatusItem::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateToolTip();
}

void TrayStatusItem::setUnreadDot(bool shown)
{
    if (shown == m_dot)
        return;
    m_dot = shown;
    m_tray.setIcon(icon(shown));
}

void TrayStatusItem::setAccessibleLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    updateToolTip();
}

void TrayStatusItem::updateToolTip()
{
    m_tray.setToolTip(toolTip(m_title, m_label));
}

QString TrayStatusItem::toolTip(const QString &title, const QString &label)
{
    const QString figure = title.trimmed();
    return figure.isEmpty() ? label : label + QStringLiteral(": ") + figure;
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
    Symbol::paint(painter, tile.adjusted(inset, inset, -inset, -inset), QStringLiteral("chart.line.uptrend.xyaxis"),
                  Kivo::accent, SymbolWeight::semibold);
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
