#include "alerts/ui/AlertsContent.h"

#include "alerts/AlertsWording.h"
#include "alerts/ui/AlertRowView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

using Body = AlertsWording::Body;

// Rows sit in blocks of a few dozen: painting a widget walks every later sibling, so
// thousands of rows under one parent would paint in quadratic time.
constexpr int rowsPerBlock = 50;

// Into `block`'s column on a list on screen, moving it there first when it stands in
// another block.
void place(QWidget *widget, QWidget *block)
{
    if (widget->parentWidget() != block)
        widget->setParent(block);
    block->layout()->addWidget(widget);
    if (widget->isHidden())
        widget->show();
}

} // namespace

AlertsContent::AlertsContent(QWidget *parent)
    : QWidget(parent)
    , m_lead(new LeadBlock(AlertsWording::leadLabel(), AlertsWording::headline(std::nullopt),
                           AlertsWording::leadSentence(), false, this))
    , m_switch(new QCheckBox(AlertsWording::notifyTitle(), this))
    , m_refusal(Theme::label(AlertsWording::refusalNote(true), FontToken::caption, ColorToken::caution, this))
    , m_partsLayout(new QVBoxLayout)
{
    m_switch->setFont(Kivo::Fonts::body());
    Theme::setTextColor(m_switch, ColorToken::textPrimary);
    Theme::setSwitchLook(m_switch);
    m_refusal->setWordWrap(true);
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) {
        // The switch shows what the screen says, not what was clicked, until it answers.
        m_switch->setChecked(m_state.notify);
        Q_EMIT notifyRequested(on);
    });

    auto *notifications = new QVBoxLayout;
    notifications->setContentsMargins(0, 0, 0, 0);
    notifications->setSpacing(4);
    notifications->addWidget(m_switch);
    notifications->addWidget(m_refusal);

    m_partsLayout->setContentsMargins(0, 0, 0, 0);
    m_partsLayout->setSpacing(0);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_lead);
    stack->addLayout(notifications);
    stack->addLayout(m_partsLayout);
    stack->addStretch(1);
    rebuild();
}

void AlertsContent::setState(const State &state)
{
    // Refreshes redraw often with the same alerts: those keep their rows, whose ages
    // alone follow the clock.
    const bool sameParts = m_parts && state.list == m_state.list && state.problem == m_state.problem
                           && state.markProblem == m_state.markProblem && state.marking == m_state.marking;
    const bool sameNow = state.now == m_state.now;
    const auto shownParts = AlertsWording::parts(m_state.list, m_state.problem);
    m_state = state;
    if (!sameParts) {
        // A list that stays a list keeps its rows where its alerts stay.
        if (m_box && shownParts.body == Body::list
            && AlertsWording::parts(m_state.list, m_state.problem) == shownParts) {
            showHeader();
            m_markAll = nullptr;
            m_markProblem = nullptr;
            m_box->setAside(listBoxAside());
            updateRows(!sameNow);
            return;
        }
        rebuild();
        return;
    }
    showHeader();
    if (!sameNow) {
        for (AlertRowView *row : std::as_const(m_rows))
            row->setNow(m_state.now);
    }
}

void AlertsContent::showHeader()
{
    m_lead->setContent(AlertsWording::leadLabel(), AlertsWording::headline(m_state.list), AlertsWording::leadSentence(),
                       false);
    m_switch->setChecked(m_state.notify);
    m_refusal->setText(AlertsWording::refusalNote(m_state.notifyServiceRunning));
    m_refusal->setVisible(m_state.notifyRefused);
}

void AlertsContent::rebuild()
{
    showHeader();

    QWidget *old = m_parts;
    m_failure = m_note = m_loading = nullptr;
    m_box = nullptr;
    m_markAll = nullptr;
    m_markProblem = nullptr;
    m_rows.clear();
    m_separators.clear();
    m_rowsHolder = nullptr;
    m_blocks.clear();

    // Built off screen and swapped in whole, so the list is laid out once, not per row.
    m_parts = offScreenPart(m_partsLayout);
    auto *parts = new QVBoxLayout(m_parts);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(16);

    const auto chosen = AlertsWording::parts(m_state.list, m_state.problem);
    const auto failureLine = [this, parts](const char *what) {
        auto *line = new InlineFailure(localizedText(what), m_parts);
        connect(line, &InlineFailure::retryRequested, this, &AlertsContent::retryRequested);
        parts->addWidget(line);
        m_failure = line;
    };
    if (chosen.failureAbove)
        failureLine("The latest alerts");

    switch (chosen.body) {
    case Body::notReady:
        m_note = new EmptyNote(localizedText("Alerts aren’t available yet"),
                               localizedText("They appear here once Kivo Ads starts writing them for this business."),
                               m_parts);
        parts->addWidget(m_note);
        break;
    case Body::empty:
        m_note = new EmptyNote(
            localizedText("No alerts in the last 14 days"),
            localizedText("Kivo Ads posts here when something about your ads or store needs a look."), m_parts);
        parts->addWidget(m_note);
        break;
    case Body::list: {
        m_box = new SectionBox(localizedText("Newest first"), false, m_parts);
        m_box->setAside(listBoxAside());
        // In the box from the start, like the part itself: moving in would style every row again.
        m_rowsHolder = new QWidget(m_box);
        auto *column = new QVBoxLayout(m_rowsHolder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_blocks.clear();
        for (const auto &alert : m_state.list->alerts) {
            if (m_rows.size() % rowsPerBlock == 0)
                m_blocks.append(newBlock());
            QWidget *block = m_blocks.last();
            if (!m_rows.isEmpty()) {
                auto *rule = new HairlineRule(block);
                block->layout()->addWidget(rule);
                m_separators.append(rule);
            }
            AlertRowView *row = newRow(alert, block);
            block->layout()->addWidget(row);
            m_rows.append(row);
        }
        m_box->setContent(m_rowsHolder);
        parts->addWidget(m_box);
        break;
    }
    case Body::failure: failureLine("Your alerts"); break;
    case Body::loading: {
        m_loading = new QWidget(m_parts);
        auto *row = new QHBoxLayout(m_loading);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ProgressSpinner(m_loading));
        row->addWidget(Theme::label(localizedText("Loading your alerts…"), FontToken::caption,
                                    ColorToken::textSecondary, m_loading));
        row->addStretch(1);
        parts->addWidget(m_loading);
        break;
    }
    }
    swapIn(m_partsLayout, old, m_parts);
}

QWidget *AlertsContent::newBlock()
{
    auto *block = new QWidget(m_rowsHolder);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_rowsHolder->layout()->addWidget(block);
    return block;
}

AlertRowView *AlertsContent::newRow(const AlertItem &alert, QWidget *block)
{
    auto *row = new AlertRowView(alert, m_state.now, block);
    // The row's alert as it is when clicked: rows are updated in place.
    connect(row, &AlertRowView::clicked, this, [this, row] {
        const AlertItem alert = row->alert();
        Q_EMIT openRequested(alert);
    });
    return row;
}

void AlertsContent::updateRows(bool nowMoved)
{
    const QList<AlertItem> &alerts = m_state.list->alerts;
    const qsizetype count = alerts.size();
    bool sameOrder = count == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < count; ++i)
        sameOrder = m_rows[i]->alert().id == alerts[i].id;
    if (sameOrder) {
        for (qsizetype i = 0; i < count; ++i) {
            if (m_rows[i]->alert() != alerts[i])
                m_rows[i]->setAlert(alerts[i], m_state.now);
            else if (nowMoved)
                m_rows[i]->setNow(m_state.now);
        }
        return;
    }

    // Ids may repeat in an answer: rows are matched to alerts of their id in order.
    QHash<QString, QList<AlertRowView *>> spare;
    QHash<AlertRowView *, QWidget *> ruleAbove;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        spare[m_rows[i]->alert().id].append(m_rows[i]);
        if (i > 0)
            ruleAbove.insert(m_rows[i], m_separators[i - 1]);
    }
    const qsizetype blocks = (count + rowsPerBlock - 1) / rowsPerBlock;
    while (m_blocks.size() < blocks) {
        m_blocks.append(newBlock());
        m_blocks.last()->show();
    }

    QList<AlertRowView *> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const AlertItem &alert = alerts[i];
        auto found = spare.find(alert.id);
        if (found != spare.end() && !found->isEmpty()) {
            AlertRowView *row = found->takeFirst();
            row->setAlert(alert, m_state.now);
            rows.append(row);
        } else {
            rows.append(newRow(alert, m_blocks[i / rowsPerBlock]));
        }
    }
    // Rows that stay keep the rule above them; the others' rules serve new rows.
    QList<QWidget *> looseRules;
    for (const auto &gone : std::as_const(spare)) {
        for (AlertRowView *row : gone) {
            if (QWidget *rule = ruleAbove.take(row))
                looseRules.append(rule);
            retire(row);
        }
    }
    if (QWidget *rule = ruleAbove.take(rows.first()))
        looseRules.append(rule);
    QList<QWidget *> rules;
    rules.reserve(count - 1);
    for (qsizetype i = 1; i < count; ++i) {
        QWidget *rule = ruleAbove.take(rows[i]);
        if (!rule)
            rule = looseRules.isEmpty() ? new HairlineRule(m_blocks[i / rowsPerBlock]) : looseRules.takeLast();
        rules.append(rule);
    }
    for (QWidget *rule : std::as_const(looseRules))
        retire(rule);

    for (QWidget *block : std::as_const(m_blocks)) {
        while (QLayoutItem *item = block->layout()->takeAt(0))
            delete item;
    }
    for (qsizetype i = 0; i < count; ++i) {
        QWidget *block = m_blocks[i / rowsPerBlock];
        if (i > 0)
            place(rules[i - 1], block);
        place(rows[i], block);
    }
    while (m_blocks.size() > blocks)
        retire(m_blocks.takeLast());
    m_rows = rows;
    m_separators = rules;
}

QWidget *AlertsContent::listBoxAside()
{
    auto *aside = new QWidget;
    auto *row = new QHBoxLayout(aside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (m_state.markProblem) {
        m_markProblem = Theme::label(*m_state.markProblem, FontToken::caption, ColorToken::negative, aside);
        row->addWidget(m_markProblem);
    }
    if (AlertsWording::showsMarkAll(m_state.list)) {
        m_markAll = new QPushButton(AlertsWording::markAllTitle(m_state.marking), aside);
        Theme::setButtonStyle(m_markAll, ButtonStyle::quiet);
        m_markAll->setEnabled(!m_state.marking);
        connect(m_markAll, &QPushButton::clicked, this, &AlertsContent::markAllRequested);
        row->addWidget(m_markAll);
    }
    return aside;
}

} // namespace kivo
