#include "kit/ui/SegmentedPicker.h"

#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kivo {

SegmentedPicker::SegmentedPicker(QWidget *parent) : QFrame(parent), m_row(new QHBoxLayout(this))
{
    Theme::setSurface(this, Theme::Surface::chipRow);
    // 2 inside the row's 1-point edge.
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedPicker::setOptions(const QStringList &titles, int selection)
{
    qDeleteAll(m_segments);
    m_segments.clear();
    const QFont font = Kivo::Fonts::monospacedDigits(Kivo::Fonts::caption());
    for (int i = 0; i < titles.size(); ++i) {
        auto *segment = new QPushButton(titles[i], this);
        segment->setFont(font);
        segment->setProperty("kivoSegment", QStringLiteral("chip"));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(segment, &QPushButton::clicked, this, [this, i] {
            // A click toggles the chip; what it shows stays the screen's choice.
            setSelection(m_selection);
            Q_EMIT selected(i);
        });
        m_row->addWidget(segment);
        m_segments << segment;
    }
    setSelection(selection);
}

void SegmentedPicker::setSelection(int index)
{
    m_selection = index >= 0 && index < m_segments.size() ? index : -1;
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setChecked(i == m_selection);
}

} // namespace kivo
