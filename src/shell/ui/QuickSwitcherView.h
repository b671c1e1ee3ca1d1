#pragma once

#include "shell/QuickSwitcher.h"
#include "shell/ui/SelectableRow.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace kivo {

// One row of the palette: symbol, title, what choosing it does, and its key hint.
class QuickSwitcherRow : public SelectableRow
{
    Q_OBJECT

public:
    explicit QuickSwitcherRow(const QuickSwitcher::Item &item, QWidget *parent = nullptr);

    const QuickSwitcher::Item &item() const { return m_item; }
    void setSelected(bool selected);

Q_SIGNALS:
    void hovered();

protected:
    void enterEvent(QEnterEvent *event) override;

private:
    QuickSwitcher::Item m_item;
    QWidget *m_symbol;
};

// The Jump-to palette: type to find a section, a workspace or another business, move
// with Up and Down, open with Return or a click, close with Escape. Starts empty with
// the first item highlighted, unless its owner restores what it was left with.
class QuickSwitcherView : public QDialog
{
    Q_OBJECT

public:
    explicit QuickSwitcherView(QList<QuickSwitcher::Item> items, QWidget *parent = nullptr);

    // The items follow the window while the palette is open.
    void setItems(QList<QuickSwitcher::Item> items);
    // Goes away without asking anyone (the window cleared its flag).
    void dismiss();
    // The palette as it was left: the query, and the highlight when that row is shown.
    void restore(const QString &query, const std::optional<QString> &selection);

    QLineEdit *queryField() const { return m_query; }
    const std::optional<QString> &selection() const { return m_selection; }
    // The rows shown now, in rank order.
    QList<QuickSwitcherRow *> rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; }

    // Return: the highlighted match, else the first; nothing when nothing matches.
    void openSelection();

    // Escape and the window's close: asks the owner to close.
    void reject() override;

Q_SIGNALS:
    // A row was chosen; the palette stays until its owner closes it.
    void targetChosen(const QuickSwitcher::Target &target);
    void closeRequested();
    // The query or the highlight moved.
    void draftChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QList<QuickSwitcher::Item> shown() const;
    void rebuild();
    void select(std::optional<QString> id);

    QList<QuickSwitcher::Item> m_items;
    std::optional<QString> m_selection;
    bool m_dismissed = false;

    QLineEdit *m_query;
    QScrollArea *m_scroll;
    QWidget *m_listPage;
    QVBoxLayout *m_listColumn;
    QLabel *m_empty;
    QList<QuickSwitcherRow *> m_rows;
};

} // namespace kivo
