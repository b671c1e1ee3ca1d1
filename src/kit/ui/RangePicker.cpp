#include "kit/ui/RangePicker.h"

#include "kit/LocalizedText.h"
#include "kit/ViewKit.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace kivo {

RangePicker::RangePicker(int days, QWidget *parent) : QFrame(parent)
{
    Theme::setSurface(this, Theme::Surface::rangeFrame);
    setAccessibleName(localizedText(QStringLiteral("Period")));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto &options = ViewKit::rangeOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const int option = options[i];
        auto *segment = new QPushButton(ViewKit::rangeTitle(option), this);
        segment->setFont(Kivo::Fonts::caption());
        segment->setProperty("kivoSegment", QStringLiteral("range"));
        if (i == 0)
            segment->setProperty("kivoEdge", QStringLiteral("first"));
        else if (i + 1 == options.size())
            segment->setProperty("kivoEdge", QStringLiteral("last"));
        segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(segment, &QPushButton::clicked, this, [this, option] { Q_EMIT selected(option); });
        row->addWidget(segment);
        m_segments << segment;
    }
    setDays(days);
}

void RangePicker::setDays(int days)
{
    m_days = days;
    const auto &options = ViewKit::rangeOptions;
    for (std::size_t i = 0; i < options.size(); ++i) {
        QPushButton *segment = m_segments[static_cast<qsizetype>(i)];
        const bool chosen = options[i] == days;
        if (segment->property("kivoChosen").toBool() == chosen && segment->property("kivoChosen").isValid())
            continue;
        segment->setProperty("kivoChosen", chosen);
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
}

} // namespace kivo
