/*
 * Shows a row of segment buttons and reports clicks on them by index, leaving the choice to the
 * owner. setOptions builds or relabels the segments and ends in setSelection, which moves the
 * checked mark. A click goes the other way: it emits activated and changes nothing until the owner
 * calls setSelection. The chips and joined looks get their surface from the theme, while the
 * raised look paints its own card and segments.
 */
#include "kit/ui/SegmentedPicker.h"

#include "kit/ui/Card.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Spoken.h"
#include "kit/ui/Theme.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Q_OBJECT in a .cpp file needs the .moc include at the end, without which the class's meta-object
// is undefined and the link fails.
class Segment : public QPushButton
{
    // A class of its own, so that screen readers hear it as the kit says, not as a plain button.
    Q_OBJECT

public:
    Segment(const QString &title, bool raised, QWidget *parent)
        : QPushButton(controlText(title), parent), m_raised(raised)
    {
        // Only a checkable button takes the state that setSelection gives it; setChecked on
        // another does nothing.
        setCheckable(true);
        Spoken::setSelectable(this, QAccessible::PageTab);
    }

    QSize sizeHint() const override
    {
        if (!m_raised)
            return QPushButton::sizeHint();
        // TextShowMnemonic leaves the marking "&" out of the width, as drawText does below with
        // the same flag. A text of 30.2 by 13 asks for 31 + 8 by 13 + 10, so 39 by 23.
        const QSizeF text = QFontMetricsF(font()).size(Qt::TextShowMnemonic, this->text());
        return {qCeil(text.width()) + 8, qCeil(text.height()) + 10};
    }
    // A raised segment keeps a plain button's measures, so the card may narrow it.
    QSize minimumSizeHint() const override
    {
        // QAbstractButton adds no minimum of its own, so QWidget's invalid size stands and the
        // layout may shrink the width below the title's.
        return m_raised ? QAbstractButton::minimumSizeHint() : QPushButton::minimumSizeHint();
    }

protected:
    bool hitButton(const QPoint &pos) const override
    {
        // The whole rectangle of a raised segment takes the press, as no style draws a button
        // shape here.
        return m_raised ? QAbstractButton::hitButton(pos) : QPushButton::hitButton(pos);
    }

    // Checked only by the picker's selection; a click asks, the owner decides.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *event) override
    {
        if (!m_raised) {
            QPushButton::paintEvent(event);
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Kivo::surface2);
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        painter.setFont(font());
        painter.setPen(isChecked() ? Kivo::textPrimary : Kivo::textSecondary);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
    }

private:
    bool m_raised;
};

} // namespace

SegmentedPicker::SegmentedPicker(Look look, QWidget *parent)
    : QFrame(parent), m_look(look), m_row(new QHBoxLayout(this))
{
    Spoken::setRole(this, QAccessible::PageTabList);
    switch (look) {
    case Look::chips:
        Theme::setSurface(this, Theme::Surface::chipRow);
        // 2 inside the row's 1-point edge.
        m_row->setContentsMargins(2, 2, 2, 2);
        m_row->setSpacing(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    case Look::joined:
        Theme::setSurface(this, Theme::Surface::rangeFrame);
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    case Look::raised:
        m_row->setContentsMargins(2, 2, 2, 2);
        m_row->setSpacing(2);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        break;
    }
}

void SegmentedPicker::setOptions(const QStringList &titles, int selection)
{
    // The same options with new titles (a count changed) keep their segments, and with
    // them the focus of the one just pressed.
    if (titles.size() == m_segments.size()) {
        for (int i = 0; i < titles.size(); ++i)
            m_segments[i]->setText(controlText(titles[i]));
        setSelection(selection);
        return;
    }
    // Deleting a widget also takes its item out of the layout, so only the list is left to clear.
    qDeleteAll(m_segments);
    m_segments.clear();
    const QFont font =
        m_look == Look::chips ? Kivo::Fonts::monospacedDigits(Kivo::Fonts::caption()) : Kivo::Fonts::caption();
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new Segment(titles[i], m_look == Look::raised, this);
        segment->setFont(font);
        switch (m_look) {
        case Look::chips: segment->setProperty("kivoSegment", u"chip"_s); break;
        case Look::joined:
            segment->setProperty("kivoSegment", u"range"_s);
            if (i == 0)
                segment->setProperty("kivoEdge", u"first"_s);
            else if (i + 1 == titles.size())
                segment->setProperty("kivoEdge", u"last"_s);
            break;
        case Look::raised: segment->setCursor(Qt::PointingHandCursor); break;
        }
        const bool raised = m_look == Look::raised;
        segment->setSizePolicy(raised ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The captured index stays right because segments are not reordered: another count remakes
        // them all.
        connect(segment, &QPushButton::clicked, this, [this, i] { Q_EMIT activated(i); });
        m_row->addWidget(segment, raised ? 1 : 0);
        m_segments << segment;
    }
    setSelection(selection);
}

void SegmentedPicker::setSelection(int index)
{
    // An index outside the segments means none: with three of them, 3 and -2 both become -1.
    m_selection = index >= 0 && index < m_segments.size() ? index : -1;
    for (int i = 0; i < m_segments.size(); ++i) {
        QPushButton *segment = m_segments[i];
        const bool chosen = i == m_selection;
        segment->setChecked(chosen);
        // The joined look's style sheet reads a property of its own, which only a repolish applies.
        if (m_look != Look::joined)
            continue;
        // A new segment has no kivoChosen yet, and an absent value reads as false; the isValid
        // test makes the first pass write it even when the segment is not chosen. Later passes
        // repolish only the segments whose state changed.
        if (segment->property("kivoChosen").isValid() && segment->property("kivoChosen").toBool() == chosen)
            continue;
        segment->setProperty("kivoChosen", chosen);
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
}

void SegmentedPicker::paintEvent(QPaintEvent *event)
{
    if (m_look != Look::raised) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    Card::paint(painter, QRectF(rect()), 8, false);
}

} // namespace kivo

#include "SegmentedPicker.moc"
