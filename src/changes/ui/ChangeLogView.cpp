/*
 * Draws the store's change log as a list of rows and keeps it in step with the store. Each changed
 * signal runs update(), which compares the store with what was last drawn: another problem line or
 * list of keys leads to a full rebuild(), anything less swaps just the rows that differ. Both take
 * a row's data from rowState() and its widget from row(), and record them under the entry's key. A
 * click on Undo goes to the store, and its effect comes back through the same signal.
 */
#include "changes/ui/ChangeLogView.h"

#include "changes/AdChangesStore.h"
#include "changes/ui/ChangeResultView.h"
#include "changes/ui/ChangeReviewView.h"
#include "kit/LocalizedText.h"
#include "kit/TextLocale.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ChangeLogView::ChangeLogView(AdChangesStore *store, QWidget *parent)
    : SectionBox(localizedText("Changes made through Kivo Ads"), true, parent), m_store(store)
{
    setAccessibleName(localizedText("Changes made through Kivo Ads"));
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    setContent(holder);
    connect(store, &AdChangesStore::changed, this, &ChangeLogView::update);
    rebuild();
}

// Relies on the object name that row() gives the button: the key a1 is looked up as undo:a1.
QPushButton *ChangeLogView::undoButton(const QString &key) const
{
    const QWidget *row = rowView(key);
    return row ? row->findChild<QPushButton *>(u"undo:"_s + key) : nullptr;
}

// The store must still exist; update() and rebuild() check that before they call this. The review
// is held as a bare pointer, so two states differ when the review is another object, not when
// something inside it moves. The review card follows those inner changes itself.
ChangeLogView::RowState ChangeLogView::rowState(const AdChanges::Entry &entry) const
{
    const AdChangesStore &store = *m_store;
    const QString key = entry.key();
    RowState state{entry, store.undoing().contains(key), store.review(key), std::nullopt, std::nullopt};
    if (const auto found = store.results().constFind(key); found != store.results().cend())
        state.result = *found;
    if (const auto found = store.failures().constFind(key); found != store.failures().cend())
        state.failure = *found;
    return state;
}

void ChangeLogView::update()
{
    if (!m_store)
        return;
    const AdChangesStore &store = *m_store;
    // No list means the log is not loaded, an empty list means it is loaded and has no entries.
    // Keeping the two apart makes the step from loading to an empty log count as a change.
    std::optional<QStringList> keys;
    if (store.entries()) {
        keys.emplace();
        for (const AdChanges::Entry &entry : *store.entries())
            keys->append(entry.key());
    }
    // Order counts too: going from keys a, b to b, a rebuilds the list, while a new failure under
    // b alone redraws one row.
    if (store.problem() != m_shownProblem || keys != m_shownKeys || !m_rows) {
        rebuild();
        return;
    }
    if (!store.entries())
        return;
    // The same entries in the same order: only the rows whose state moved are drawn anew.
    for (const AdChanges::Entry &entry : *store.entries()) {
        const QString key = entry.key();
        RowState state = rowState(entry);
        if (m_rowStates.value(key) == state)
            continue;
        QWidget *fresh = row(state);
        QWidget *old = m_rowViews.value(key);
        // replaceWidget returns the layout item that held the old row, and the caller has to
        // delete it. The old row widget itself survives this, so it is hidden at once and deleted
        // later, as this may be running inside a click on that row's own Undo button.
        delete m_rows->layout()->replaceWidget(old, fresh);
        fresh->show();
        old->hide();
        old->deleteLater();
        // Both maps must follow the swap, or the next update would compare with an outdated state
        // and try to replace a deleted row.
        m_rowViews.insert(key, fresh);
        m_rowStates.insert(key, std::move(state));
    }
}

void ChangeLogView::rebuild()
{
    if (!m_store)
        return;
    const AdChangesStore &store = *m_store;
    auto *stack = offScreenPart(content()->layout());
    auto *layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Emptied first, so that rowView() cannot return a widget of the list being replaced.
    m_rowStates.clear();
    m_rowViews.clear();
    m_shownProblem = store.problem();
    m_shownKeys.reset();

    if (store.problem()) {
        layout->addWidget(Theme::wrappedLabel(*store.problem(), FontToken::body, ColorToken::textPrimary));
        layout->addSpacing(8);
    }
    // A problem does not hide the entries: if the store has both, the problem line stands above
    // the rows. The loading line appears only when it has neither.
    if (const auto &entries = store.entries()) {
        m_shownKeys.emplace();
        if (entries->isEmpty())
            layout->addWidget(Theme::wrappedLabel(AdChanges::emptyLog(), FontToken::body, ColorToken::textSecondary));
        for (qsizetype i = 0; i < entries->size(); ++i) {
            RowState state = rowState(entries->at(i));
            // The key is taken before the state is moved into the map below.
            const QString key = state.entry.key();
            QWidget *view = row(state);
            layout->addWidget(view);
            m_shownKeys->append(key);
            m_rowViews.insert(key, view);
            m_rowStates.insert(key, std::move(state));
            // Rules go between rows only, so three entries get two of them.
            if (i + 1 < entries->size())
                layout->addWidget(new HairlineRule);
        }
    } else if (!store.problem()) {
        layout->addWidget(Theme::label(localizedText("Loading changes…"), FontToken::body, ColorToken::textSecondary));
    }
    swapIn(content()->layout(), m_rows, stack);
}

QWidget *ChangeLogView::row(const RowState &state)
{
    const AdChanges::Entry &entry = state.entry;
    const QString key = entry.key();

    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The name falls back to the target's id and then to a general phrase.
    const QString name = entry.targetName ? *entry.targetName
                         : entry.targetID ? *entry.targetID
                                          : localizedText("a campaign");
    const auto words = AdChanges::words(entry.action, entry.object, name, entry.currency, entry.before, entry.after);
    texts->addWidget(Theme::wrappedLabel(words.listTitle, FontToken::bodyMedium, ColorToken::textPrimary));
    texts->addWidget(Theme::label(AdChanges::entryLine(entry, QTimeZone::systemTimeZone(), TextLocale::name()),
                                  FontToken::caption, ColorToken::textSecondary));
    head->addLayout(texts, 1);
    head->addSpacing(8);
    // Undo gives way to the review or the result of the undo. A failure alone leaves the button in
    // place, so the undo can be started again.
    if (entry.canUndo && !state.review && !state.result) {
        auto *undo = new QPushButton(localizedText("Undo"));
        undo->setObjectName(u"undo:"_s + key);
        Theme::setButtonStyle(undo, inlineButtonStyle(false));
        undo->setEnabled(!state.undoing);
        // The entry is captured by value, because the row state this method was given may be gone
        // by the time of the click.
        connect(undo, &QPushButton::clicked, this, [this, entry] {
            if (m_store)
                m_store->undo(entry);
        });
        head->addWidget(undo, 0, Qt::AlignTop);
    }
    layout->addLayout(head);

    if (state.review)
        layout->addWidget(new ChangeReviewView(state.review));
    // The result shown here offers no further undo.
    if (state.result)
        layout->addWidget(new ChangeResultView(*state.result, false));
    if (state.failure)
        layout->addWidget(Theme::wrappedLabel(*state.failure, FontToken::caption, ColorToken::negative));
    return block;
}

} // namespace kivo
