#include "platform/ui/TrayStatusItem.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "platform/ui/TrayHostWatch.h"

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

TrayStatusItem::TrayStatusItem(QObject *parent)
    : StatusItem(parent), m_hosts(new TrayHostWatch(this)), m_toolTip(u"Kivo Ads"_s)
{
    if (m_hosts->isPresent())
        makeTray();
    else
        connect(m_hosts, &TrayHostWatch::arrived, this, &TrayStatusItem::makeTray);
}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::makeTray()
{
    // Qt watches the tray from here on: a host that restarts gets the icon again.
    m_hosts->deleteLater();
    m_hosts = nullptr;
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setIcon(icon(m_dot));
    m_tray->setToolTip(m_toolTip);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click also sends a click first.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT clicked(anchor());
        else if (reason == QSystemTrayIcon::Context && !m_menu)
            Q_EMIT menuRequested(QCursor::pos());
    });
    // The menu made before knew no tray: it is made again for this one.
    if (m_fill)
        makeMenu();
    m_tray->show();
}

QPoint TrayStatusItem::anchor() const
{
    return clickPoint(m_tray ? m_tray->geometry() : QRect(), QCursor::pos());
}

void TrayStatusItem::setMenu(const std::function<void(QMenu *)> &fill)
{
    // Made once per tray, before a host reads it (it may read the items before it ever
    // opens the menu): a menu made anew at each opening leaves memory behind in the
    // export to the desktop's panel.
    if (m_fill)
        return;
    m_fill = fill;
    makeMenu();
}

void TrayStatusItem::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    // Given to the tray first, so the items are filled knowing whether they are exported.
    if (m_tray)
        m_tray->setContextMenu(menu.get());
    m_fill(menu.get());
    m_menu = std::move(menu);
}

bool TrayStatusItem::isAvailable() const
{
    // Not asked of Qt before an icon is made: the question would settle its answer.
    return m_tray && QSystemTrayIcon::isSystemTrayAvailable();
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
    if (m_tray)
        m_tray->setIcon(icon(shown));
}

void TrayStatusItem::setAccessibleLabel(const QString &)
{
    // A tray icon has no name of its own: its host reads the tooltip out, which leads
    // with the label.
}

void TrayStatusItem::setToolTip(const QString &text)
{
    // Business names are plain text: one that looks like markup is shown as written.
    const QString shown = Qt::mightBeRichText(text) ? u"<html>"_s + text.toHtmlEscaped() : text;
    if (shown == m_toolTip)
        return;
    m_toolTip = shown;
    if (m_tray)
        m_tray->setToolTip(shown);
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
