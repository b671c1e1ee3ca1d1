#include "ledger/ui/Segments.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace kivo {

Segments::Segments(const QString &label, QWidget *parent) : QFrame(parent), m_row(new QHBoxLayout(this))
{
    // The range picker's look: segments that touch inside a hairline frame.
    Theme::setSurface(this, Theme::Surface::rangeFrame);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
}

void Segments::setOptions(const QList<BrainDisplay::Option> &options)
{
    if (options == m_options)
        return;
    m_options = options;
    qDeleteAll(m_segments);
    m_segments.clear();
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto *segment = new QPushButton(options[i].title, this);
        segment->setFont(Kivo::Fonts::caption());
        segment->setProperty("kivoSegment", QStringLiteral("range"));
        if (i == 0)
            segment->setProperty("kivoEdge", QStringLiteral("first"));
        else if (i + 1 == options.size())
            segment->setProperty("kivoEdge", QStringLiteral("last"));
        // Checkable, so screen readers hear which segment is chosen.
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const QString value = options[i].value;
        connect(segment, &QPushButton::clicked, this, [this, value] {
            // A click toggles the button; what it shows stays the caller's choice.
            showSelection();
            Q_EMIT selected(value);
        });
        m_row->addWidget(segment);
        m_segments << segment;
    }
    showSelection();
}

void Segments::setSelected(const QString &value)
{
    m_selected = value;
    showSelection();
}

void Segments::showSelection()
{
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        QPushButton *segment = m_segments[i];
        const bool chosen = m_options[i].value == m_selected;
        segment->setChecked(chosen);
        if (segment->property("kivoChosen").isValid() && segment->property("kivoChosen").toBool() == chosen)
            continue;
        segment->setProperty("kivoChosen", chosen);
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
}

} // namespace kivo
