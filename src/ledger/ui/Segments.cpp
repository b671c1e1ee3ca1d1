/*
 * Translates between the values callers use and the indexes SegmentedPicker works with. A click's
 * index goes out as a value through m_options, and a chosen value comes back in through indexOf.
 */
#include "ledger/ui/Segments.h"

namespace kivo {

Segments::Segments(const QString &label, QWidget *parent) : SegmentedPicker(Look::joined, parent)
{
    setAccessibleName(label);
    connect(this, &SegmentedPicker::activated, this, [this](int index) {
        // A copy: a receiver may give new options while the signal is still out.
        const QString value = m_options[index].value;
        Q_EMIT selected(value);
    });
}

void Segments::setOptions(const QList<BrainDisplay::Option> &options)
{
    if (options == m_options)
        return;
    m_options = options;
    QStringList titles;
    for (const BrainDisplay::Option &option : options)
        titles << option.title;
    // The value is looked up again because its index may move: "b" is 1 in a, b but 0 in b, c.
    SegmentedPicker::setOptions(titles, indexOf(m_selected));
}

void Segments::setSelected(const QString &value)
{
    // Kept even when no option has it, so a later setOptions can still find it.
    m_selected = value;
    setSelection(indexOf(value));
}

int Segments::indexOf(const QString &value) const
{
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options[i].value == value)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kivo
