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
    connect(store, &AdChangesStore::changed, this, &ChangeLogView::rebuild);
    rebuild();
}

QPushButton *ChangeLogView::undoButton(const QString &key) const
{
    return m_rows ? m_rows->findChild<QPushButton *>(u"undo:"_s + key) : nullptr;
}

int ChangeLogView::dividerCount() const
{
    return m_rows ? int(m_rows->findChildren<QWidget *>(u"changeLogDivider"_s).size()) : 0;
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

    if (store.problem()) {
        layout->addWidget(Theme::wrappedLabel(*store.problem(), FontToken::body, ColorToken::textPrimary));
        layout->addSpacing(8);
    }
    if (const auto &entries = store.entries()) {
        if (entries->isEmpty())
            layout->addWidget(Theme::wrappedLabel(AdChanges::emptyLog(), FontToken::body, ColorToken::textSecondary));
        for (int i = 0; i < entries->size(); ++i) {
            layout->addWidget(row(i));
            if (i + 1 < entries->size()) {
                auto *rule = new HairlineRule;
                rule->setObjectName(u"changeLogDivider"_s);
                layout->addWidget(rule);
            }
        }
    } else if (!store.problem()) {
        layout->addWidget(Theme::label(localizedText("Loading changes…"), FontToken::body, ColorToken::textSecondary));
    }
    swapIn(content()->layout(), m_rows, stack);
}

QWidget *ChangeLogView::row(int index)
{
    const AdChangesStore &store = *m_store;
    const AdChanges::Entry entry = store.entries()->at(index);
    const QString key = entry.key();

    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = entry.targetName ? *entry.targetName
                         : entry.targetID ? *entry.targetID
                                          : localizedText("a campaign");
    const auto words = AdChanges::words(entry.action, entry.object, name, entry.currency, entry.before, entry.after);
    texts->addWidget(Theme::wrappedLabel(words.listTitle, FontToken::bodyMedium, ColorToken::textPrimary));
    texts->addWidget(Theme::label(AdChanges::entryLine(entry, QTimeZone::systemTimeZone(), TextLocale::name()),
                                  FontToken::caption, ColorToken::textSecondary));
    head->addLayout(texts, 1);
    head->addSpacing(8);
    if (entry.canUndo && !store.reviews().contains(key) && !store.results().contains(key)) {
        auto *undo = new QPushButton(localizedText("Undo"));
        undo->setObjectName(u"undo:"_s + key);
        Theme::setButtonStyle(undo, inlineButtonStyle(false));
        undo->setEnabled(!store.undoing().contains(key));
        connect(undo, &QPushButton::clicked, this, [this, entry] {
            if (m_store)
                m_store->undo(entry);
        });
        head->addWidget(undo, 0, Qt::AlignTop);
    }
    layout->addLayout(head);

    if (auto *review = store.review(key))
        layout->addWidget(new ChangeReviewView(review));
    if (store.results().contains(key))
        layout->addWidget(new ChangeResultView(store.results().value(key), false));
    if (store.failures().contains(key))
        layout->addWidget(Theme::wrappedLabel(store.failures().value(key), FontToken::caption, ColorToken::negative));
    return block;
}

} // namespace kivo
