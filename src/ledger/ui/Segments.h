#pragma once

#include "ledger/BrainDisplay.h"

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QPushButton;

namespace kivo {

// The Brain section's segmented control: touching segments in one outlined pill, the
// chosen one filled. Options are named by their values; a click emits selected(value),
// also for the chosen one, and the control shows only what setSelected gives it.
class Segments : public QFrame
{
    Q_OBJECT

public:
    // `label` names the whole control for screen readers.
    explicit Segments(const QString &label, QWidget *parent = nullptr);

    // Rebuilds the segments only when the options differ.
    void setOptions(const QList<BrainDisplay::Option> &options);
    // A value that no option has highlights none.
    void setSelected(const QString &value);

    const QList<BrainDisplay::Option> &options() const { return m_options; }
    QString selectedValue() const { return m_selected; }
    QList<QPushButton *> segments() const { return m_segments; }

Q_SIGNALS:
    void selected(const QString &value);

private:
    void showSelection();

    QHBoxLayout *m_row;
    QList<BrainDisplay::Option> m_options;
    QList<QPushButton *> m_segments;
    QString m_selected;
};

} // namespace kivo
