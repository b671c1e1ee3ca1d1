#pragma once

#include "kit/ui/SectionBox.h"
#include "ledger/BrainDisplay.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kivo {

class ProgressSpinner;
class Segments;

// The box of the autopilot's calls: filters by what happened and by kind of call, a
// search, the rows of the current page and a button for more. It keeps only the text
// being typed, which it also reports so that a view built again can show it; every
// change goes out as a request to the ledger store.
class DecisionLogView : public SectionBox
{
    Q_OBJECT

public:
    explicit DecisionLogView(QWidget *parent = nullptr);

    // The store's page, its failure and loading flags, filters and row count.
    void setState(const std::optional<BrainLedger::Page> &page, bool failed, bool loading,
                  const BrainLedger::Filters &filters, int shown, const BrainLedger::Cash &cash);
    // The text typed when the view before this one went: the field shows it when this
    // view first comes on screen, in place of the search in force.
    void restoreDraft(const QString &draft);

    Segments *whatControl() const { return m_what; }
    Segments *kindControl() const { return m_kind; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *findButton() const { return m_find; }
    ProgressSpinner *spinner() const { return m_spinner; }
    QLabel *rangeLine() const { return m_range; }
    QWidget *list() const { return m_list; }
    // The button under the rows, when there is one.
    QPushButton *moreButton() const { return m_more; }

Q_SIGNALS:
    void filtersRequested(const BrainLedger::Filters &filters);
    void moreRequested();
    void retryRequested();
    // The text in the search field changed.
    void draftChanged(const QString &draft);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildList(bool failed, bool loading, int shown, const BrainLedger::Cash &cash);
    void fillList(bool failed, bool loading, int shown, const BrainLedger::Cash &cash);
    void placeMore(int shown, bool loading);
    void submitSearch();

    Segments *m_what;
    Segments *m_kind;
    QLineEdit *m_search;
    QPushButton *m_find;
    ProgressSpinner *m_spinner;
    QLabel *m_range;
    QVBoxLayout *m_stack = nullptr;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    // Where the button's frame goes in the list, after the rows; -1: the list has no rows.
    int m_moreIndex = -1;
    QWidget *m_moreFrame = nullptr;
    QPushButton *m_more = nullptr;

    std::optional<BrainLedger::Page> m_page;
    BrainLedger::Filters m_filters;
    std::optional<QString> m_restoredDraft;
    // What the list was last built from, so a redraw with the same page keeps its rows.
    // The row count asked for is not in it: the rows change only when the page arrives.
    struct Built
    {
        std::optional<BrainLedger::Page> page;
        bool failed = false;
        QString money;
        bool operator==(const Built &) const = default;
    };
    std::optional<Built> m_built;
};

} // namespace kivo
