#include "platform/ui/TrayStatusItem.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "platform/ui/PlatformWindows.h"

#include <QCursor>
#include <QHash>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Hosts ask for a slot of their own size (28 by 22 at 125 %, say) and Qt scales the
// nearest size of an icon into it, which leaves it soft; this engine draws the mark for
// the slot's own pixels instead, in the largest square it holds.
class MarkEngine final : public QIconEngine
{
public:
    explicit MarkEngine(bool dot) : m_dot(dot) {}

    QIconEngine *clone() const override { return new MarkEngine(*this); }
    QString key() const override { return u"KivoTrayMark"_s; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::max(0, std::min(size.width(), size.height()));
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // What StatusNotifierItem hosts are sent as pixmaps.
        return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return QPixmap::fromImage(mark(actualSize(size, mode, state).width()));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // In whole device pixels, so that each pixel of the mark is one of the screen's.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const int side = int(std::floor(std::min(rect.width(), rect.height()) * ratio + 1e-6));
        if (side <= 0)
            return;
        QImage image = mark(side);
        image.setDevicePixelRatio(ratio);
        const auto snapped = [ratio](qreal logical) { return std::round(logical * ratio) / ratio; };
        painter->drawImage(QPointF(snapped(rect.x() + (rect.width() - side / ratio) / 2),
                                   snapped(rect.y() + (rect.height() - side / ratio) / 2)),
                           image);
    }

private:
    QImage mark(int side)
    {
        if (side <= 0)
            return {};
        auto found = m_drawn.constFind(side);
        if (found == m_drawn.constEnd())
            found = m_drawn.insert(side, TrayStatusItem::render(side, m_dot));
        return *found;
    }

    bool m_dot;
    QHash<int, QImage> m_drawn;
};

} // namespace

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
        // Ringed in the tile's colour so it stands off the mark and the bar, the ring too
        // inside the square: a host clips whatever lies outside.
        const qreal radius = size * 0.2;
        const qreal ring = qMax(1.0, size / 16.0);
        const qreal inset = radius + ring / 2 + 1.5;
        const QPointF centre(size - inset, inset);
        painter.setPen(QPen(Kivo::canvas, ring));
        painter.setBrush(Kivo::accent);
        painter.drawEllipse(centre, radius, radius);
    }
    return image;
}

const QIcon &TrayStatusItem::icon(bool dot)
{
    static const QIcon plain(new MarkEngine(false));
    static const QIcon dotted(new MarkEngine(true));
    return dot ? dotted : plain;
}

} // namespace kivo
