#pragma once

#include "kit/ui/SegmentedPicker.h"
#include "ledger/BrainDisplay.h"

#include <QList>

namespace kivo {

// The Brain section's segmented control: touching segments in one outlined pill, the
// chosen one filled. Options are named by their values; a click emits selected(value),
// also for the chosen one, and the control shows only what setSelected gives it.
class Segments : public SegmentedPicker
{
    Q_OBJECT

public:
    // `label` names the whole control for screen readers.
    explicit Segments(const QString &label, QWidget *parent = nullptr);

    // Rebuilds the segments only when the options differ.
    void setOptions(const QList<BrainDisplay::Option> &options);
    // A value that no option has highlights none.
    void setSelected(const QString &value);

    QString selectedValue() const { return m_selected; }

Q_SIGNALS:
    void selected(const QString &value);

private:
    int indexOf(const QString &value) const;

    QList<BrainDisplay::Option> m_options;
    QString m_selected;
};

} // namespace kivo
