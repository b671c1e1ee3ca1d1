#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

class QHBoxLayout;
class QPushButton;

namespace kivo {

// A segmented control: one segment per option, given by their titles in display order
// and named by index. A click emits activated(index), also for the chosen one; the picker
// shows what setSelection gives it and never changes that itself. Screen readers hear a
// row of tabs, the chosen one selected.
class SegmentedPicker : public QFrame
{
    Q_OBJECT

public:
    enum class Look {
        // Separate chips on a dark framed row.
        chips,
        // Segments that touch inside one hairline frame, the chosen one filled.
        joined,
        // Segments sharing the width of a rounded card, the chosen one raised on it.
        raised,
    };

    explicit SegmentedPicker(QWidget *parent = nullptr) : SegmentedPicker(Look::chips, parent) {}
    explicit SegmentedPicker(Look look, QWidget *parent = nullptr);

    void setOptions(const QStringList &titles, int selection);
    // -1 chooses none.
    void setSelection(int index);
    int selection() const { return m_selection; }
    QList<QPushButton *> segments() const { return m_segments; }

    // For a list of option values: the titles come from `title` and the chosen index is
    // that of the first option equal to `selection`.
    template<typename Option, typename Title>
    void setOptions(const QList<Option> &options, const Option &selection, Title title)
    {
        QStringList titles;
        for (const Option &option : options)
            titles << title(option);
        setOptions(titles, static_cast<int>(options.indexOf(selection)));
    }

Q_SIGNALS:
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QHBoxLayout *m_row;
    QList<QPushButton *> m_segments;
    int m_selection = -1;
};

} // namespace kivo
