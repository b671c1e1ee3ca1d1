/*
 * Lays the Ads screen out as a fixed column of widgets and slots and refills them as data or
 * choices change. setData rebuilds the screen around a new snapshot, while amendRows and a change
 * of filter, sort or search rebuild just the table. The filter, sort, search text and open sheet
 * live in the shared AdsChoices, so content built later with the same choices goes on where this
 * one stopped. Opening addresses, retrying and going to the connections are left to the owner
 * through signals.
 */
#include "ads/ui/AdsContent.h"

#include "ads/ui/AIHealthStrip.h"
#include "ads/ui/AdDetailView.h"
#include "ads/ui/AdsRowView.h"
#include "ads/ui/AudiencesView.h"
#include "ads/ui/WeekdayReturnView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/SegmentedPicker.h"
#include "kit/ui/Spoken.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Reserves a place in the column. Since the slot is added once and refilled later, the order of
// the sections never depends on which of them has content, and an empty slot takes up neither
// height nor spacing.
QVBoxLayout *slot(QVBoxLayout *stack)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack->addLayout(layout);
    return layout;
}

} // namespace

// Null choices are replaced by a fresh set, so the other methods can use m_choices without a
// check. The picker and the search field take m_table as their parent while the members are
// initialised, which requires m_table to be declared before them.
AdsContent::AdsContent(const AdsScreenData &data, AdChangeSlots changes, const QUrl &webOrigin,
                       const AdManagerHosts &hosts, std::shared_ptr<AdsChoices> choices, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_changes(std::move(changes))
    , m_webOrigin(webOrigin)
    , m_hosts(hosts)
    , m_choices(choices ? std::move(choices) : std::make_shared<AdsChoices>())
    , m_stack(new QVBoxLayout(this))
    , m_lead(new LeadBlock(data.leadLabel(), data.view.headline, data.view.sentence, false, this))
    , m_table(new QFrame(this))
    , m_picker(new SegmentedPicker(m_table))
    , m_search(new SearchField(localizedText(u"Search campaigns"_s), m_table))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(16);
    m_stack->addWidget(m_lead);
    m_statusSlot = slot(m_stack);
    m_failureSlot = slot(m_stack);

    auto *emptyBox = new SectionBox(localizedText(u"Campaigns"_s), true, this);
    auto *empty =
        new EmptyNote(localizedText(u"No campaigns spent money in this period"_s),
                      localizedText(u"Pick a longer period, or check that Meta Ads and Google Ads are connected."_s));
    empty->setActionTitle(localizedText(u"Check connections"_s));
    connect(empty, &EmptyNote::actionTriggered, this, &AdsContent::connectionsRequested);
    emptyBox->setContent(empty);
    // The empty box and the table are both made once and kept; rebuild shows one and hides the
    // other.
    m_emptyBox = emptyBox;
    m_stack->addWidget(m_emptyBox);

    Theme::setSurface(m_table, Theme::Surface::box);
    m_table->setAccessibleName(localizedText(u"Campaigns"_s));
    m_picker->setAccessibleName(localizedText(u"Filter campaigns"_s));
    auto *tableStack = new QVBoxLayout(m_table);
    tableStack->setContentsMargins(0, 0, 0, 0);
    tableStack->setSpacing(0);
    auto *filterBar = new QHBoxLayout;
    filterBar->setContentsMargins(12, 12, 12, 12);
    filterBar->setSpacing(8);
    filterBar->addWidget(m_picker, 0, Qt::AlignVCenter);
    filterBar->addStretch(1);
    m_search->setFixedWidth(220);
    // Restored before textChanged is connected below, so putting the old search back does not
    // start a table rebuild in the middle of the constructor.
    m_search->setText(m_choices->query);
    filterBar->addWidget(m_search, 0, Qt::AlignVCenter);
    tableStack->addLayout(filterBar);
    tableStack->addWidget(new HairlineRule(m_table));
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    m_bodySlot->setSpacing(0);
    tableStack->addLayout(m_bodySlot);
    m_stack->addWidget(m_table);

    // The picker reports a position, which is a valid index into the filters because rebuildTable
    // makes the options by walking the same array.
    connect(m_picker, &SegmentedPicker::activated, this,
            [this](int index) { setFilter(AdsDisplay::filters[static_cast<std::size_t>(index)]); });
    connect(m_search, &SearchField::textChanged, this, [this](const QString &text) {
        // Text that equals the stored query changes nothing in the table, so the rebuild is
        // skipped.
        if (text == m_choices->query)
            return;
        m_choices->query = text;
        rebuildTable();
    });

    m_changeLogSlot = slot(m_stack);
    m_sidePanelsSlot = slot(m_stack);
    m_stack->addStretch(1);
    // Has to come last, as it fills the slots and sets the widgets created above.
    rebuild();
}

std::optional<AdChangeSlots> AdsContent::offeredChanges() const
{
    // The service's answer decides first. Slots that are offered can still hold empty functions,
    // so callers test the one they need.
    if (!m_data.extras.changesEnabled)
        return std::nullopt;
    return m_changes;
}

// An open sheet keeps the row it has; amendRows is the path that carries new figures into it.
void AdsContent::setData(const AdsScreenData &data)
{
    m_data = data;
    rebuild();
}

// For new figures on campaigns already shown: the lead, AI status, change log and side panels stay
// as they are. The open sheet's campaign is looked up by id, since its position may have changed,
// and a campaign that is gone leaves the sheet untouched.
void AdsContent::amendRows(const AdsScreenData &data)
{
    m_data = data;
    rebuildTable();
    if (!m_sheet)
        return;
    // This refers into the sheet's own row, which setRow overwrites below. The new row was found
    // by the same id, so the comparison after that call still holds.
    const QString &id = m_sheet->row().id;
    const auto row = std::find_if(m_data.view.rows.cbegin(), m_data.view.rows.cend(),
                                  [&id](const AdRow &candidate) { return candidate.id == id; });
    if (row == m_data.view.rows.cend())
        return;
    m_sheet->setRow(*row);
    // The sheet built again for these choices shows it too.
    if (m_choices->open && m_choices->open->id == id)
        m_choices->open = *row;
}

void AdsContent::setFilter(AdsDisplay::Filter filter)
{
    // Stored before the rebuild, which reads it both for the picker's selected option and for the
    // rows.
    m_choices->filter = filter;
    rebuildTable();
}

void AdsContent::tapColumn(AdsDisplay::SortKey key)
{
    m_choices->sort = AdsTable::tapped(m_choices->sort, key);
    rebuildTable();
}

QList<AdRow> AdsContent::rows() const
{
    // Worked out anew on each call from the data and the choices, so there is no stored list to
    // keep in step.
    return AdsTable::shownRows(m_data.view, m_choices->filter, m_choices->query, m_choices->sort);
}

void AdsContent::rebuild()
{
    m_lead->setContent(m_data.leadLabel(), m_data.view.headline, m_data.view.sentence, false);

    clearLayout(m_statusSlot);
    // A status that came back wins over the failure flag. With neither, the slot stays empty and
    // leaves no gap.
    if (m_data.extras.aiHealth) {
        auto *strip = new AIHealthStrip(*m_data.extras.aiHealth, this);
        connect(strip, &AIHealthStrip::reviewRequested, this, [this](const QString &path) {
            Q_EMIT openRequested(AIHealthDisplay::reviewAddress(path, m_webOrigin));
        });
        m_statusSlot->addWidget(strip);
    } else if (m_data.extras.aiHealthFailed) {
        m_statusSlot->addWidget(Theme::label(localizedText(u"AI status couldn’t load right now."_s), FontToken::caption,
                                             ColorToken::textTertiary, this));
    }

    clearLayout(m_failureSlot);
    if (m_data.metaFailed || m_data.googleFailed) {
        // One note is enough for a snapshot from AdsScreenData::fetch: it throws when both
        // platforms fail, so at most one of the two flags is set.
        auto *failure =
            new InlineFailure(localizedText(m_data.metaFailed ? u"Meta campaigns"_s : u"Google campaigns"_s), this);
        connect(failure, &InlineFailure::retryRequested, this, &AdsContent::retryRequested);
        m_failureSlot->addWidget(failure);
    }

    const bool anyRows = !m_data.view.rows.isEmpty();
    m_emptyBox->setVisible(!anyRows);
    m_table->setVisible(anyRows);
    rebuildTable();

    // The log follows the change store itself, so a reload keeps the one made.
    const bool showsLog = offeredChanges() && m_changes.changeLog;
    // The pointer is reset together with the layout, so a later snapshot with changes on makes a
    // new log instead of taking the removed one for present.
    if (!showsLog) {
        clearLayout(m_changeLogSlot);
        m_changeLog = nullptr;
    } else if (!m_changeLog) {
        // The owner may return null. Nothing is added then, and the next rebuild asks again.
        m_changeLog = m_changes.changeLog();
        if (m_changeLog)
            m_changeLogSlot->addWidget(m_changeLog);
    }

    clearLayout(m_sidePanelsSlot);
    // Both panels are made whatever came back: each gets its optional model and its failure flag.
    // Their retry is the same signal as the campaign failure's, so there is a single way to
    // reload.
    auto *sidePanels = new QWidget(this);
    auto *panels = new QHBoxLayout(sidePanels);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(16);
    auto *weekdays =
        new WeekdayReturnView(m_data.extras.weekdays, m_data.extras.weekdaysFailed, m_data.currency, sidePanels);
    auto *audiences =
        new AudiencesView(m_data.extras.audiences, m_data.extras.audiencesFailed, m_data.currency, sidePanels);
    connect(weekdays, &WeekdayReturnView::retryRequested, this, &AdsContent::retryRequested);
    connect(audiences, &AudiencesView::retryRequested, this, &AdsContent::retryRequested);
    panels->addWidget(weekdays, 1, Qt::AlignTop);
    panels->addWidget(audiences, 1, Qt::AlignTop);
    m_sidePanelsSlot->addWidget(sidePanels);
}

QWidget *AdsContent::headerRow()
{
    // Made without a parent; it gets one when rebuildTable adds it to the new body's layout.
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(0);
    row->addWidget(Theme::label(localizedText(u"Campaign"_s), FontToken::caption, ColorToken::textSecondary, header),
                   1);
    for (const AdsTable::Column &column : AdsTable::columns()) {
        const bool active = column.key == m_choices->sort.key;
        const ColorToken color = active ? ColorToken::textPrimary : ColorToken::textSecondary;
        auto *button = new RowButton(header);
        button->setFont(Kivo::Fonts::caption());
        button->row()->setSpacing(3);
        button->row()->addStretch(1);
        if (column.explained)
            button->addSymbol(u"info.circle"_s, 9, SymbolWeight::regular, color);
        button->addText(column.title, color)->setFont(Kivo::Fonts::caption());
        if (active)
            button->addSymbol(m_choices->sort.ascending ? u"arrow.up"_s : u"arrow.down"_s, 8, SymbolWeight::semibold,
                              color);
        // The fixed widths come from the column table, while the campaign title with its stretch
        // of 1 takes the rest of the line.
        button->setFixedWidth(column.width);
        button->setCheckable(true);
        // The state is set from the sort key each time the header is built, so the click's own
        // toggling of a button does not matter: tapColumn replaces the whole header.
        button->setChecked(active);
        Spoken::setSelectable(button, QAccessible::PageTab);
        button->setAccessibleName(column.accessibilityLabel);
        // The button built in its place takes the focus over.
        button->setObjectName(u"sort."_s + AdsDisplay::rawValue(column.key));
        Theme::setPlainToolTip(button, column.tooltip);
        const AdsDisplay::SortKey key = column.key;
        connect(button, &RowButton::clicked, this, [this, key] { tapColumn(key); });
        row->addWidget(button);
    }
    return header;
}

void AdsContent::rebuildTable()
{
    // The counts come from the snapshot, not from the rows shown, so typing a search does not
    // change the numbers on the chips.
    QList<QString> titles;
    for (const AdsDisplay::Filter filter : AdsDisplay::filters)
        titles << AdsTable::chipTitle(filter, m_data.view.counts);
    m_picker->setOptions(
        titles, static_cast<int>(std::find(AdsDisplay::filters.begin(), AdsDisplay::filters.end(), m_choices->filter)
                                 - AdsDisplay::filters.begin()));

    // Swapped in whole: a sort button or row with the focus hands it to the one built in its place.
    QWidget *body = offScreenPart(m_bodySlot);
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const QList<AdRow> shown = rows();
    if (shown.isEmpty()) {
        auto *none = new EmptyNote(localizedText(u"No campaigns match"_s),
                                   localizedText(u"Try another filter or search."_s), body);
        auto *inset = new QHBoxLayout;
        inset->setContentsMargins(16, 0, 16, 0);
        inset->addWidget(none);
        stack->addLayout(inset);
    } else {
        stack->addWidget(headerRow());
        stack->addWidget(new HairlineRule(body));
        // Rules go between rows only: with three rows, one follows the first and one the second.
        // The last row is recognised by its id, which therefore has to differ from the others.
        const QString lastID = shown.last().id;
        for (const AdRow &row : shown) {
            auto *line = new AdsRowView(row, m_data.currency, body);
            line->setObjectName(u"campaign."_s + row.id);
            // The row is captured by value because the list it comes from ends with this function.
            connect(line, &AdsRowView::clicked, this, [this, row] { openSheet(row); });
            stack->addWidget(line);
            if (row.id != lastID)
                stack->addWidget(new HairlineRule(body));
        }
    }

    // Stands outside the branch above, so the note also shows when no campaign matches the filter
    // or search.
    if (m_data.view.capped) {
        stack->addWidget(new HairlineRule(body));
        QLabel *note = Theme::label(AdsDisplay::cappedNote(), FontToken::caption, ColorToken::textTertiary, body);
        note->setWordWrap(true);
        note->setContentsMargins(16, 10, 16, 10);
        stack->addWidget(note);
    }
    // The old body stays in place until the new one is complete.
    swapIn(m_bodySlot, m_body, body);
}

// From showEvent, row refers to m_choices->open itself. That call is made only while there is no
// sheet, so the close below, which would clear the choice and row with it, does not run then.
void AdsContent::openSheet(const AdRow &row)
{
    // Closing a visible sheet emits finished while m_sheet still names it, and the handler below
    // clears the open row and its flow. The new sheet then starts without a flow, even for the
    // same campaign. A stored flow is passed on when the choices still name the campaign but its
    // sheet is gone, as in content built anew.
    if (m_sheet)
        m_sheet->close();
    // The sheet belongs to the content: when the content goes, so does the sheet, and
    // the choices still name it for the content built next.
    auto *sheet =
        new AdDetailView(row, m_data.currency, offeredChanges(), m_hosts,
                         m_choices->open && m_choices->open->id == row.id ? m_choices->sheetFlow : nullptr, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    connect(sheet, &AdDetailView::openRequested, this, &AdsContent::openRequested);
    // Done, Escape or the window manager's close: the merchant closed it.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        // A sheet that has already been replaced must not wipe the choices of the one now open.
        if (m_sheet == sheet) {
            m_choices->open.reset();
            m_choices->sheetFlow.reset();
        }
    });
    m_sheet = sheet;
    m_choices->open = row;
    // Read from the finished sheet, because the change panel may have put a flow of its own there
    // during construction.
    m_choices->sheetFlow = sheet->flow();
    sheet->show();
}

void AdsContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A sheet is a window of its own: it comes back once the content is on screen.
    if (!m_choices->open)
        return;
    // An open choice without a sheet means this content was built after the sheet was opened, so
    // the sheet is made again from the stored row. A sheet that exists but is hidden is only shown
    // again and keeps its state.
    if (!m_sheet)
        openSheet(*m_choices->open);
    else if (!m_sheet->isVisible())
        m_sheet->show();
}

} // namespace kivo
