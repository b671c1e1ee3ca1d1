/*
 * Shows the alerts section from the State given to setState and turns the user's actions into
 * signals, leaving it to the receiver to act and hand back a new State. The lead block, the switch
 * and the row model last as long as the widget, while the part below the switch is chosen by
 * AlertsWording::parts and built by rebuild. setState takes the smallest of three steps: the
 * header alone, the header and the list box's aside, or a full rebuild. In each case the model
 * gets the new alerts first.
 */
#include "alerts/ui/AlertsContent.h"

#include "alerts/AlertsListModel.h"
#include "alerts/AlertsWording.h"
#include "alerts/ui/AlertsListView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

using Body = AlertsWording::Body;

} // namespace

AlertsContent::AlertsContent(QWidget *parent)
    : QWidget(parent)
    , m_lead(new LeadBlock(AlertsWording::leadLabel(), AlertsWording::headline(std::nullopt),
                           AlertsWording::leadSentence(), false, this))
    , m_switch(new QCheckBox(controlText(AlertsWording::notifyTitle()), this))
    , m_refusal(Theme::label(AlertsWording::refusalNote(true), FontToken::caption, ColorToken::caution, this))
    , m_partsLayout(new QVBoxLayout)
    , m_model(new AlertsListModel(this))
{
    m_switch->setFont(Kivo::Fonts::body());
    Theme::setTextColor(m_switch, ColorToken::textPrimary);
    Theme::setSwitchLook(m_switch);
    m_refusal->setWordWrap(true);
    // setChecked does not emit clicked, so putting the switch back here, or setting it in
    // showHeader, raises no further request.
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
    // Draws the default State at once, so m_parts already exists when setState first runs.
    rebuild();
}

void AlertsContent::setState(const State &state)
{
    // Refreshes redraw often with the same alerts: those keep their rows, whose ages
    // alone follow the clock.
    const bool sameParts = m_parts && state.list == m_state.list && state.problem == m_state.problem
                           && state.markProblem == m_state.markProblem && state.marking == m_state.marking;
    // Worked out before m_state is overwritten, since it stands for what is on screen now and is
    // compared with the new choice below.
    const auto shownParts = AlertsWording::parts(m_state.list, m_state.problem);
    m_state = state;
    // Done on every call, even when nothing but the time moved, because the ages come from the
    // model. Without a list the model is emptied.
    m_model->setAlerts(m_state.list ? m_state.list->alerts : QList<AlertItem>(), m_state.now);
    if (!sameParts) {
        // A list that stays a list keeps its rows; only what changed in it is drawn again.
        if (m_box && shownParts.body == Body::list
            && AlertsWording::parts(m_state.list, m_state.problem) == shownParts) {
            showHeader();
            // listBoxAside sets these two pointers only when it makes the widget, so they are
            // cleared first; otherwise they would go on pointing into the former aside.
            m_markAll = nullptr;
            m_markProblem = nullptr;
            m_box->setAside(listBoxAside());
            return;
        }
        rebuild();
        return;
    }
    // The notification fields are not part of the sameParts comparison, so the header is refreshed
    // here even when the parts are unchanged.
    showHeader();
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

    // The former part is held here until swapIn at the end. The pointers to its pieces are cleared
    // now, as the code below sets only those it builds, and the accessors must give null for the
    // rest.
    QWidget *old = m_parts;
    m_failure = m_note = m_loading = nullptr;
    m_box = nullptr;
    m_markAll = nullptr;
    m_markProblem = nullptr;
    m_list = nullptr;

    // Built off screen and swapped in whole, so the list is laid out once, not per row.
    m_parts = offScreenPart(m_partsLayout);
    auto *parts = new QVBoxLayout(m_parts);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(16);

    const auto chosen = AlertsWording::parts(m_state.list, m_state.problem);
    // Serves two places: a line above a body that is still shown, and the whole body when there is
    // nothing else to show. Both lead to the same retry signal.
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
        // In the box from the start, like the part itself: moving in would style it again.
        m_list = new AlertsListView(m_model, m_box);
        m_list->setAccessibleName(localizedText("Alerts"));
        connect(m_list, &AlertsListView::openRequested, this, [this](int row) {
            // Copied out of the model before the signal, so a receiver that calls setState while
            // handling it does not change the alert it was given.
            const AlertItem alert = m_model->alert(row);
            Q_EMIT openRequested(alert);
        });
        m_box->setContent(m_list);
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
    // On the constructor's call the old part is null, as nothing has been shown yet.
    swapIn(m_partsLayout, old, m_parts);
}

QWidget *AlertsContent::listBoxAside()
{
    // Made without a parent, so the caller has to hand it on; both callers pass it to the box's
    // setAside.
    auto *aside = new QWidget;
    auto *row = new QHBoxLayout(aside);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    if (m_state.markProblem) {
        m_markProblem = Theme::label(*m_state.markProblem, FontToken::caption, ColorToken::negative, aside);
        row->addWidget(m_markProblem);
    }
    if (AlertsWording::showsMarkAll(m_state.list)) {
        m_markAll = new QPushButton(controlText(AlertsWording::markAllTitle(m_state.marking)), aside);
        m_markAll->setObjectName(QLatin1StringView("markAll"));
        Theme::setButtonStyle(m_markAll, ButtonStyle::quiet);
        // Disabled while a request is under way, so a second click cannot ask again. The button
        // comes back enabled with the aside made for the next State whose marking is false.
        m_markAll->setEnabled(!m_state.marking);
        connect(m_markAll, &QPushButton::clicked, this, &AlertsContent::markAllRequested);
        row->addWidget(m_markAll);
    }
    return aside;
}

} // namespace kivo
