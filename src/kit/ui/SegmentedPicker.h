#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QHBoxLayout;
class QPushButton;

namespace kivo {

// A row of separate chips, one per option, on a dark framed row. Options are given by
// their titles in display order and named by index: a click emits selected(index), also
// for the chosen one; the picker shows what setSelection gives it and never changes that
// itself. The chosen chip reads as checked to screen readers.
class SegmentedPicker : public QFrame
{
    Q_OBJECT

public:
    explicit SegmentedPicker(QWidget *parent = nullptr);

    void setOptions(const QStringList &titles, int selection);
    // -1 chooses none.
    void setSelection(int index);
    int selection() const { return m_selection; }
    QList<QPushButton *> segments() const { return m_segments; }

    // For a list of option values: the titles come from `title` and the chosen index is
    // that of the first option equal to `selection`.
    template <typename Option, typename Title>
    void setOptions(const QList<Option> &options, const Option &selection, Title title)
    {
        QStringList titles;
        for (const Option &option : options)
            titles << title(option);
        setOptions(titles, static_cast<int>(options.indexOf(selection)));
    }

Q_SIGNALS:
    void selected(int index);

private:
    QHBoxLayout *m_row;
    QList<QPushButton *> m_segments;
    int m_selection = -1;
};

} // namespace kivo
