#pragma once

#include "changes/AdChanges.h"
#include "kit/ui/SectionBox.h"

#include <QHash>
#include <QPointer>

class QPushButton;

namespace kivo {

class AdChangesStore;
class ChangeReviewModel;

// The Ads screen's box of changes made through the app (by the owner or the AI
// assistant), with the undo the store keeps per entry under each row. A change of the
// store redraws only the rows whose entry or undo changed, while the log's entries stay.
class ChangeLogView : public SectionBox
{
public:
    explicit ChangeLogView(AdChangesStore *store, QWidget *parent = nullptr);

    // The Undo button of the entry with this key; null when the row offers none.
    QPushButton *undoButton(const QString &key) const;
    // The row of the entry with this key; null when the log shows none.
    QWidget *rowView(const QString &key) const { return m_rowViews.value(key); }

private:
    // What one row shows: its entry and the undo the store keeps under its key.
    struct RowState
    {
        AdChanges::Entry entry;
        bool undoing = false;
        ChangeReviewModel *review = nullptr;
        std::optional<AdChanges::Change> result;
        std::optional<QString> failure;

        bool operator==(const RowState &) const = default;
    };

    void update();
    void rebuild();
    RowState rowState(const AdChanges::Entry &entry) const;
    QWidget *row(const RowState &state);

    QPointer<AdChangesStore> m_store;
    QWidget *m_rows = nullptr;
    // What the list shows now: the problem line, the entries in order and each row.
    std::optional<QString> m_shownProblem;
    std::optional<QStringList> m_shownKeys;
    QHash<QString, RowState> m_rowStates;
    QHash<QString, QWidget *> m_rowViews;
};

} // namespace kivo
