/*
 * Builds one alert's row from child widgets in a horizontal layout, and refreshes those same
 * widgets when the alert or the clock changes. The row is itself the button: its pieces let mouse
 * events through, so a click on any of them lands on the row. Size questions are answered by the
 * layout, and the row paints nothing but the unread tint that lies beneath its children. The
 * spoken name is put together from the alert and the age label, so it is renewed after either
 * changes.
 */
#include "alerts/ui/AlertRowView.h"

#include "alerts/AlertsWording.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The 7-point unread mark; clear once read.
class UnreadMark : public QWidget
{
public:
    explicit UnreadMark(bool unread, QWidget *parent) : QWidget(parent), m_unread(unread) { setFixedSize(7, 7); }

    void setUnread(bool unread)
    {
        if (unread == m_unread)
            return;
        m_unread = unread;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_unread)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Kivo::accent);
        painter.drawEllipse(rect());
    }

private:
    bool m_unread;
};

// Puts a piece a few points below the row's top edge.
QWidget *lowered(QWidget *piece, int top, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, top, 0, 0);
    column->setSpacing(0);
    column->addWidget(piece);
    column->addStretch(1);
    // The attribute covers the holder's children as well, so the piece inside needs no setting of
    // its own.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    return holder;
}

} // namespace

AlertRowView::AlertRowView(const AlertItem &alert, const QDateTime &now, QWidget *parent)
    : QAbstractButton(parent), m_alert(alert)
{
    Theme::setPlainButton(this);
    setCursor(Qt::PointingHandCursor);
    const bool unread = !alert.read;
    const auto look = AlertsWording::icon(alert.severity);

    m_icon = new SymbolView(look.symbol, 13, SymbolWeight::regular, this);
    Theme::setTextColor(m_icon, look.color);
    m_icon->setAccessibleName(look.label);

    m_title = Theme::label(AlertsWording::rowTitle(alert), unread ? FontToken::bodyMedium : FontToken::body,
                           ColorToken::textPrimary, this);
    m_title->setWordWrap(true);
    m_body = new FitLabel(AlertsWording::rowBody(alert), this);
    m_body->setMaxLines(4);
    m_body->setFont(Kivo::Fonts::caption());
    Theme::setTextColor(m_body, ColorToken::textSecondary);
    // A hidden label takes neither height nor spacing in the layout, so without a body the age
    // follows the title directly.
    m_body->setVisible(!alert.body.isEmpty());
    m_age = Theme::label(AlertsWording::ago(alert.createdAt, now), FontToken::captionDigits, ColorToken::textTertiary,
                         this);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(m_body);
    texts->addWidget(m_age);

    m_mark = new UnreadMark(unread, this);
    m_mark->setAccessibleName(unread ? AlertsWording::unreadLabel() : QString());
    if (!unread)
        Theme::hideFromAccessibility(m_mark);
    m_chevron = new SymbolView(u"chevron.right"_s, 10, SymbolWeight::medium, this);
    Theme::setTextColor(m_chevron, ColorToken::textTertiary);
    Theme::hideFromAccessibility(m_chevron);
    // Kept in place when there is nowhere to go, so titles line up.
    QSizePolicy keep = m_chevron->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_chevron->setSizePolicy(keep);
    m_chevron->setVisible(AlertsWording::leadsSomewhere(alert));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(lowered(m_icon, 1, this), 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(lowered(m_mark, 5, this), 0, Qt::AlignTop);
    row->addWidget(lowered(m_chevron, 3, this), 0, Qt::AlignTop);

    // These labels sit in the row without a holder, so each has to pass mouse events on to the
    // button itself.
    for (QWidget *piece :
         {static_cast<QWidget *>(m_title), static_cast<QWidget *>(m_body), static_cast<QWidget *>(m_age)})
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Called only now because it reads the age label's text, which must be set first.
    nameForAccessibility();
    setAccessibleDescription(AlertsWording::rowHint(alert));
}

void AlertRowView::setAlert(const AlertItem &alert, const QDateTime &now)
{
    // The same alert can still have grown older, so the age is brought up to date before leaving.
    if (alert == m_alert) {
        setNow(now);
        return;
    }
    // Read before m_alert is overwritten; the title's font is replaced only when this differs from
    // the new state.
    const bool wasUnread = !m_alert.read;
    m_alert = alert;
    const bool unread = !alert.read;
    const auto look = AlertsWording::icon(alert.severity);
    m_icon->setName(look.symbol);
    Theme::setTextColor(m_icon, look.color);
    m_icon->setAccessibleName(look.label);
    m_title->setText(alert.title);
    if (unread != wasUnread)
        m_title->setFont(Kivo::Fonts::font(unread ? FontToken::bodyMedium : FontToken::body));
    m_body->setText(alert.body);
    m_body->setVisible(!alert.body.isEmpty());
    m_age->setText(AlertsWording::ago(alert.createdAt, now));
    // m_mark is declared as a plain QWidget because UnreadMark is local to this file. The cast
    // holds since the constructor puts nothing else there.
    static_cast<UnreadMark *>(m_mark)->setUnread(unread);
    m_mark->setAccessibleName(unread ? AlertsWording::unreadLabel() : QString());
    Theme::hideFromAccessibility(m_mark, !unread);
    m_chevron->setVisible(AlertsWording::leadsSomewhere(alert));
    nameForAccessibility();
    setAccessibleDescription(AlertsWording::rowHint(alert));
    // The tint behind the row depends on the read state, and changing the children does not by
    // itself repaint it.
    update();
}

void AlertRowView::setNow(const QDateTime &now)
{
    // Compares the wording, not the time: while the words stay the same, neither the label nor the
    // spoken name is touched.
    const QString age = AlertsWording::ago(m_alert.createdAt, now);
    if (age == m_age->text())
        return;
    m_age->setText(age);
    nameForAccessibility();
}

void AlertRowView::nameForAccessibility()
{
    // Empty pieces are left out, so no stray commas are spoken: an unread alert without a body
    // gives its title, its age and the unread label.
    QStringList spoken{AlertsWording::rowTitle(m_alert)};
    if (!m_alert.body.isEmpty())
        spoken.append(AlertsWording::rowBody(m_alert));
    if (!m_age->text().isEmpty())
        spoken.append(m_age->text());
    if (!m_alert.read)
        spoken.append(AlertsWording::unreadLabel());
    setAccessibleName(spoken.join(u", "_s));
}

QSize AlertRowView::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AlertRowView::minimumSizeHint() const
{
    return layout()->minimumSize();
}

int AlertRowView::heightForWidth(int width) const
{
    // The title wraps, so the row's height depends on the width it is given; the layout works it
    // out from the pieces.
    return layout()->heightForWidth(width);
}

void AlertRowView::paintEvent(QPaintEvent *)
{
    // A read row paints nothing, so whatever lies behind it shows through.
    if (m_alert.read)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Kivo::withOpacity(Kivo::accent, 0.05));
}

} // namespace kivo
