/*
 * Shows the conversation in one column of three parts: connection line, notice and starters on
 * top, the turns in the middle, and the waiting row, problem and follow-up questions below.
 * setContent compares the new content with the shown one and rebuilds the top or bottom only when
 * something in it differs. The turns are kept row by row, since laying out answers is the costly
 * part. Clicks leave as signals, and what they change comes back through setContent.
 */
#include "insights/ui/AskContentView.h"

#include "insights/ui/AskAnswerView.h"
#include "insights/ui/AskPromptButton.h"
#include "insights/ui/AskShape.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

// The user's question on its rounded fill: as wide as its longest line, wrapping only
// when the row leaves it less.
class QuestionBubble : public QLabel
{
public:
    QuestionBubble(const QString &text, QWidget *parent) : QLabel(parent)
    {
        // Plain text shows markup typed by the user as the characters it is, where a label would
        // otherwise guess and might render it.
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(Kivo::Fonts::body());
        Theme::setTextColor(this, ColorToken::textPrimary);
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setContentsMargins(12, 10, 12, 10);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // A wrapping label left to itself picks a width of its own, so the hint is measured here. A
    // longest line of 200 gives 200 + 12 + 12 + 1 = 225, and the height is the one needed at that
    // width.
    QSize sizeHint() const override
    {
        int widest = 0;
        // Each line is measured by itself, as the question can hold line breaks and only the
        // longest counts.
        for (const QString &line : text().split(u'\n'))
            widest = std::max(widest, fontMetrics().horizontalAdvance(line));
        const QMargins margins = contentsMargins();
        // One spare point keeps the measured line from wrapping on rounding.
        const int width = widest + margins.left() + margins.right() + 1;
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before QLabel starts its own, because a widget can
            // be painted by only one painter at a time.
            QPainter painter(this);
            paintAskShape(painter, rect(), {Kivo::surface2, std::nullopt, 14});
        }
        QLabel::paintEvent(event);
    }
};

// One row of the conversation around what it shows. A turn never changes, so the height
// its row takes at a width is measured once, until its content asks for room anew. Without
// this, each new turn had every answer's selectable labels lay their text out again (a
// layout asks a widget with a layout of its own for its height at each turn, uncached), and
// one more turn cost as much as all the others together.
class TurnRow : public QWidget
{
public:
    // Takes the content as its child and has no layout of its own. That is why it must pass on the
    // size questions, watch for layout requests and place the content itself.
    explicit TurnRow(QWidget *content) : m_content(content)
    {
        content->setParent(this);
        content->installEventFilter(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        // An invalid size marks a hint that has not been measured since the last reset.
        if (!m_hint.isValid())
            m_hint = m_content->sizeHint();
        return m_hint;
    }

    QSize minimumSizeHint() const override { return m_content->minimumSizeHint(); }
    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        // Heights are kept per width, so a window dragged from 700 to 500 and back finds the
        // height for 700 already there.
        auto found = m_heights.constFind(width);
        if (found == m_heights.constEnd()) {
            // Content whose height does not depend on the width gives the height of its hint.
            const int height =
                m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
            found = m_heights.insert(width, height);
        }
        return *found;
    }

protected:
    // A child that changes its size needs posts the request to its parent when that parent has no
    // layout, so the content's own requests arrive here.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            measureAgain();
        return QWidget::event(event);
    }

    // Changes deeper inside go to the content's layout, and the request then reaches the content
    // and not this row. The filter only listens: the event goes on, so the content still lays
    // itself out.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            measureAgain();
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent *) override { m_content->setGeometry(rect()); }

private:
    // Both stored measures are dropped before updateGeometry tells the outer layout to ask again;
    // dropping just one would leave height and hint at odds.
    void measureAgain()
    {
        m_heights.clear();
        m_hint = QSize();
        updateGeometry();
    }

    QWidget *m_content;
    // Width to height. Mutable because the const size queries fill it, as they do the hint.
    mutable QHash<int, int> m_heights;
    mutable QSize m_hint;
};

} // namespace

AskContentView::AskContentView(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout)
    , m_lead(new LeadBlock(localizedText(u"Ask Kivo AI"_s), AskKivoAI::title(), AskKivoAI::lead(), false))
{
    auto *columnWidget = new QWidget(this);
    columnWidget->setMaximumWidth(760);
    columnWidget->setLayout(m_column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_column->addWidget(m_lead);
    // This holder stays for the life of the view and marks the place between the two parts that
    // get replaced. It is hidden while empty so that the column adds no spacing for it.
    m_turns = new QWidget(columnWidget);
    m_turnRows = new QVBoxLayout(m_turns);
    m_turnRows->setContentsMargins(0, 0, 0, 0);
    m_turnRows->setSpacing(16);
    m_turns->hide();
    m_column->addWidget(m_turns);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(columnWidget, 1);
    outer->addStretch(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Nothing has been shown yet, so both parts count as changed and are built here, which puts
    // them in place around the turns.
    setContent({});
}

void AskContentView::setContent(const AskDisplay &content)
{
    if (m_content == content)
        return;
    // The comparison is on what the top part displays and not on the raw fields, so a new turn
    // that leaves these four alone keeps the existing widgets. Anything showTop starts to read
    // must be compared here too, or the screen goes stale.
    const bool topMoved = !m_content || m_content->connectionLine() != content.connectionLine()
                          || m_content->notice() != content.notice()
                          || m_content->showsStarters() != content.showsStarters()
                          || m_content->startersEnabled() != content.startersEnabled();
    const bool bottomMoved = !m_content || m_content->pending != content.pending
                             || m_content->problemRow() != content.problemRow()
                             || m_content->followUps() != content.followUps();
    // Stored only after both comparisons, which still need the old content.
    m_content = content;
    if (topMoved)
        showTop(content);
    // Called each time, as it works out for itself which rows to keep.
    showTurns(content.turns);
    if (bottomMoved)
        showBottom(content);
}

// Builds a complete new part first and then swaps it for the old one in a single step, so the
// column is not left without it in between.
void AskContentView::showTop(const AskDisplay &content)
{
    QWidget *part = offScreenPart(m_column);
    auto *body = new QVBoxLayout(part);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);

    if (const auto line = content.connectionLine()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *label = Theme::label(*line, FontToken::caption, ColorToken::textSecondary);
        label->setObjectName(u"connectionLine"_s);
        row->addWidget(label);
        auto *change = new ArrowLink(localizedText(u"Change"_s));
        // Its text would take the body font when built before the column is shown.
        Theme::setTextDefaults(change, FontToken::caption, ColorToken::textSecondary);
        connect(change, &QAbstractButton::clicked, this, &AskContentView::openConnectionsRequested);
        row->addWidget(change);
        row->addStretch(1);
        body->addLayout(row);
    }

    if (const auto notice = content.notice()) {
        if (notice->kind == AskDisplay::Notice::Kind::setup) {
            auto *connect = new ExternalButton(localizedText(u"Connect an AI"_s), true);
            // The local variable named connect hides the member function, hence the full name.
            QObject::connect(connect, &QAbstractButton::clicked, this, &AskContentView::openConnectionsRequested);
            QWidget *setup = banner(notice->text, Kivo::caution, connect);
            setup->setObjectName(u"setupBanner"_s);
            body->addWidget(setup);
        } else {
            QLabel *muted = Theme::label(notice->text, FontToken::caption, ColorToken::textTertiary);
            muted->setWordWrap(true);
            muted->setObjectName(u"checkFailed"_s);
            body->addWidget(muted);
        }
    }

    if (content.showsStarters())
        body->addWidget(starterGrid(content.startersEnabled()));

    // Placed above the conversation; an empty part takes no room.
    if (m_top)
        delete m_column->replaceWidget(m_top, part);
    else
        m_column->insertWidget(m_column->indexOf(m_turns), part);
    // replaceWidget hands back only the old layout item, deleted above. The old widget is not
    // destroyed by that and is let go here, before m_top points to the new one.
    retire(m_top);
    m_top = part;
    m_top->setVisible(body->count() > 0);
}

void AskContentView::showTurns(const QList<AskKivoAI::Turn> &turns)
{
    // The new turns go on from the shown ones, or from a later part of them when the
    // oldest were let go. Rows of turns no longer shown go; the other turns get new rows.
    qsizetype dropped = m_shownTurns.size();
    // Looks for the earliest shown turn from which all the rest match the start of the new list.
    // With A B C D shown and C D E coming in, the match is at C: dropped is 2, the rows of A and B
    // go, and new rows begin at index 4 - 2 = 2, which is E.
    for (qsizetype start = 0; start < m_shownTurns.size(); ++start) {
        // This form of std::equal does not know where the second list ends, so the size check
        // keeps it from reading past it. When no start matches, dropped stays at the full count
        // and all rows are rebuilt, as for a new conversation.
        if (m_shownTurns.size() - start <= turns.size()
            && std::equal(m_shownTurns.cbegin() + start, m_shownTurns.cend(), turns.cbegin())) {
            dropped = start;
            break;
        }
    }
    for (qsizetype i = 0; i < dropped; ++i) {
        // Index 0 each time, because removing a row moves the next one to the front. The layout
        // item now belongs to this code, and deleting it leaves the widget alone, so the row is
        // let go separately.
        QLayoutItem *item = m_turnRows->takeAt(0);
        retire(item->widget());
        delete item;
    }
    for (qsizetype i = m_shownTurns.size() - dropped; i < turns.size(); ++i) {
        QWidget *row = turnRow(turns[i]);
        m_turnRows->addWidget(row);
        // At once, not when the event loop is back, like the parts swapped in.
        row->show();
    }
    // Replaced last, since the loops above count from the old list. Rows and m_shownTurns must
    // stay in step, one row for each turn in the same order.
    m_shownTurns = turns;
    m_turns->setVisible(!turns.isEmpty());
}

// Both kinds are wrapped in a TurnRow, so questions and answers alike keep their measured heights
// when turns are added.
QWidget *AskContentView::turnRow(const AskKivoAI::Turn &turn)
{
    if (turn.role == AskKivoAI::Role::user)
        return new TurnRow(questionRow(turn.content));
    return new TurnRow(new AskAnswerView(turn));
}

void AskContentView::showBottom(const AskDisplay &content)
{
    QWidget *part = offScreenPart(m_column);
    auto *body = new QVBoxLayout(part);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);

    if (content.pending)
        body->addWidget(thinkingRow());

    if (const auto problem = content.problemRow()) {
        // Stays null when trying again is not offered; the banner then holds only its text.
        RowButton *retry = nullptr;
        if (problem->offersRetry) {
            retry = new RowButton;
            retry->setButtonStyle(ButtonStyle::quiet);
            retry->addText(localizedText(u"Try again"_s));
            retry->setAccessibleName(localizedText(u"Try again"_s));
            connect(retry, &QAbstractButton::clicked, this, &AskContentView::retryRequested);
        }
        QWidget *row = banner(problem->message, Kivo::negative, retry);
        row->setObjectName(u"problemBanner"_s);
        body->addWidget(row);
    }

    if (const QStringList next = content.followUps(); !next.isEmpty())
        body->addWidget(followUpRow(next));

    // The first part is simply appended: the constructor builds it after the top and the turns are
    // in the column, so it lands at the end. Later ones take over that place.
    if (m_bottom)
        delete m_column->replaceWidget(m_bottom, part);
    else
        m_column->addWidget(part);
    retire(m_bottom);
    m_bottom = part;
    // An empty part is hidden, or the column would still add its spacing of 16 for it.
    m_bottom->setVisible(body->count() > 0);
}

// One tone colours both the faint fill and the stronger edge. The action may be null; otherwise
// the box becomes its parent and so its owner.
QWidget *AskContentView::banner(const QString &text, const QColor &tone, QWidget *action)
{
    auto *box = new AskShape({Kivo::withOpacity(tone, 0.08), Kivo::withOpacity(tone, 0.35), 8});
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    QLabel *label = Theme::label(text, FontToken::body, ColorToken::textPrimary, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    row->addSpacing(8);
    if (action) {
        action->setParent(box);
        row->addWidget(action, 0, Qt::AlignVCenter);
    }
    return box;
}

QWidget *AskContentView::questionRow(const QString &question)
{
    auto *rowWidget = new QWidget;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Questions sit at the trailing edge and never span the whole column.
    row->addSpacerItem(new QSpacerItem(120, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    // The spacer takes at least 120, so in a row of 400 the bubble gets at most 280 and wraps
    // beyond that.
    auto *bubble = new QuestionBubble(question, rowWidget);
    bubble->setObjectName(u"questionBubble"_s);
    row->addWidget(bubble, 0, Qt::AlignVCenter);
    return rowWidget;
}

QWidget *AskContentView::starterGrid(bool enabled)
{
    auto *grid = new QWidget;
    grid->setObjectName(u"starters"_s);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(8);
    // Equal stretch keeps the two columns the same width whatever the length of the questions.
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    const QStringList &starters = AskKivoAI::starters();
    for (qsizetype i = 0; i < starters.size(); ++i) {
        auto *button = new AskPromptButton(starters.at(i), AskPromptButton::Kind::starter, grid);
        // Starters that cannot be used yet are still shown, only disabled.
        button->setEnabled(enabled);
        // The click comes long after the loop has ended, so the handler keeps its own copy of the
        // question.
        const QString question = starters.at(i);
        connect(button, &QAbstractButton::clicked, this, [this, question] { Q_EMIT sendRequested(question); });
        // Fills row by row: index 3 goes to row 1, column 1.
        layout->addWidget(button, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    return grid;
}

QWidget *AskContentView::followUpRow(const QStringList &questions)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(u"followUps"_s);
    rowWidget->setAccessibleName(localizedText(u"Ask next"_s));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const QString &question : questions) {
        auto *chip = new AskPromptButton(question, AskPromptButton::Kind::followUp, rowWidget);
        // The loop variable is a reference into the list, but the capture copies the string, so
        // the chip does not depend on the list staying alive.
        connect(chip, &QAbstractButton::clicked, this, [this, question] { Q_EMIT sendRequested(question); });
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the chips keep their own size at the leading edge.
    row->addStretch(1);
    return rowWidget;
}

QWidget *AskContentView::thinkingRow()
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(u"thinking"_s);
    // One element for screen readers: the sentence stands for the spinner too.
    rowWidget->setAccessibleName(AskKivoAI::thinking());
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *spinner = new ProgressSpinner(rowWidget);
    Theme::hideFromAccessibility(spinner);
    row->addWidget(spinner, 0, Qt::AlignVCenter);
    row->addWidget(Theme::label(AskKivoAI::thinking(), FontToken::body, ColorToken::textSecondary, rowWidget), 0,
                   Qt::AlignVCenter);
    row->addStretch(1);
    return rowWidget;
}

} // namespace kivo
