/*
 * Runs a search palette: a query field over a ranked list of rows, with one row highlighted. Each
 * change of the text rebuilds the rows and then highlights the first, while arrow keys and
 * hovering move the highlight through select(). The highlight is held as an item id, not as a row,
 * so it outlives the rows that a rebuild replaces. The dialog neither acts on a choice nor closes
 * itself: it emits targetChosen or closeRequested, and the owner ends it with dismiss().
 */
#include "shell/ui/QuickSwitcherView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/Spoken.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr int paletteWidth = 520;
// The list grows with its rows up to this height and scrolls beyond it.
constexpr int tallestList = 320;

QWidget *hint(const QString &key, const QString &label)
{
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(Theme::label(key, FontToken::caption, ColorToken::textSecondary));
    row->addWidget(Theme::label(label, FontToken::caption, ColorToken::textTertiary));
    return pair;
}

} // namespace

QuickSwitcherRow::QuickSwitcherRow(const QuickSwitcher::Item &item, QWidget *parent)
    : SelectableRow(parent), m_item(item), m_symbol(new SymbolView(item.symbol, 13))
{
    // The row is read out as one phrase, since its texts are separate labels.
    setAccessibleName(item.title + u", "_s + item.subtitle);

    m_symbol->setFixedWidth(18);
    QLabel *title = Theme::label(item.title, FontToken::body, ColorToken::textPrimary);
    QLabel *subtitle = Theme::label(item.subtitle, FontToken::caption, ColorToken::textTertiary);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(12);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(subtitle, 0, Qt::AlignVCenter);
    // The stretch pushes the optional shortcut to the right edge.
    row->addStretch(1);
    if (item.shortcut)
        row->addWidget(Theme::label(*item.shortcut, FontToken::caption, ColorToken::textTertiary), 0, Qt::AlignVCenter);
    // The labels and the symbol let the mouse through, so clicks anywhere on the line reach the
    // row itself.
    for (QWidget *piece : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSelected(false);
}

void QuickSwitcherRow::setSelected(bool selected)
{
    setChecked(selected);
    Theme::setTextColor(m_symbol, selected ? ColorToken::textPrimary : ColorToken::textSecondary);
    update();
}

// Reported to the view, which moves the highlight here, so pointer and arrow keys share one
// selection.
void QuickSwitcherRow::enterEvent(QEnterEvent *event)
{
    SelectableRow::enterEvent(event);
    Q_EMIT hovered();
}

QuickSwitcherView::QuickSwitcherView(QList<QuickSwitcher::Item> items, QWidget *parent)
    : QDialog(parent)
    , m_items(std::move(items))
    , m_query(new QLineEdit)
    , m_scroll(new QScrollArea)
    , m_listPage(new QWidget)
    , m_listColumn(new QVBoxLayout(m_listPage))
    , m_empty(Theme::label(QString(), FontToken::body, ColorToken::textSecondary))
{
    setWindowTitle(localizedText(u"Jump to"_s));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(paletteWidth);
    QPalette fill = palette();
    fill.setColor(QPalette::Window, Kivo::surface1);
    setPalette(fill);
    setAutoFillBackground(true);

    auto *queryRow = new QHBoxLayout;
    queryRow->setContentsMargins(16, 12, 16, 12);
    queryRow->setSpacing(8);
    auto *glass = new SymbolView(u"magnifyingglass"_s, 13);
    Theme::setTextColor(glass, ColorToken::textTertiary);
    queryRow->addWidget(glass);
    QFont queryFont = Kivo::Fonts::body();
    queryFont.setPixelSize(15);
    m_query->setFont(queryFont);
    m_query->setProperty("kivoSurface", u"bare"_s);
    m_query->setPlaceholderText(localizedText(u"Jump to a section, workspace or business"_s));
    m_query->setAccessibleName(localizedText(u"Jump to"_s));
    // The filter sees the keys before the field does, which lets the arrows, Return and Escape
    // steer the palette while the focus stays in the text.
    m_query->installEventFilter(this);
    queryRow->addWidget(m_query, 1);

    m_listColumn->setContentsMargins(6, 6, 6, 6);
    m_listColumn->setSpacing(1);
    m_listPage->setAutoFillBackground(false);
    m_scroll->setWidget(m_listPage);
    // The focus stays in the query; the keys there move through the rows.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    Spoken::setRole(m_listPage, QAccessible::List);
    m_listPage->setAccessibleName(localizedText(u"Jump to"_s));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_empty->setContentsMargins(16, 16, 16, 16);

    auto *hints = new QHBoxLayout;
    hints->setContentsMargins(16, 8, 16, 8);
    hints->setSpacing(16);
    hints->addWidget(hint(u"↑↓"_s, localizedText(u"Move"_s)));
    hints->addWidget(hint(u"↩"_s, localizedText(u"Open"_s)));
    hints->addWidget(hint(u"esc"_s, localizedText(u"Close"_s)));
    hints->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(queryRow);
    column->addWidget(new HairlineRule);
    column->addWidget(m_scroll);
    column->addWidget(m_empty);
    column->addWidget(new HairlineRule);
    column->addLayout(hints);

    connect(m_query, &QLineEdit::textChanged, this, [this] {
        rebuild();
        // Typing always brings the highlight back to the best match.
        const auto ranked = shown();
        select(ranked.isEmpty() ? std::nullopt : std::optional<QString>(ranked.first().id));
    });
    // The query starts out empty and has sent no textChanged, so the first list and highlight are
    // made by hand.
    rebuild();
    const auto ranked = shown();
    select(ranked.isEmpty() ? std::nullopt : std::optional<QString>(ranked.first().id));
}

// Ranked afresh on each call from the items and the query, so callers get the order that rebuild()
// gave the rows as long as neither has changed since.
QList<QuickSwitcher::Item> QuickSwitcherView::shown() const
{
    return QuickSwitcher::filter(m_items, m_query->text());
}

// The query and the selected id are kept. If the selected item is no longer listed, no row is
// highlighted, and openSelection() falls back to the first.
void QuickSwitcherView::setItems(QList<QuickSwitcher::Item> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    rebuild();
}

void QuickSwitcherView::rebuild()
{
    for (QuickSwitcherRow *row : std::as_const(m_rows))
        retire(row);
    m_rows.clear();

    const auto ranked = shown();
    for (const QuickSwitcher::Item &item : ranked) {
        auto *row = new QuickSwitcherRow(item);
        // Id and target are copied into the handlers, since the ranked list ends with this call.
        const QString id = item.id;
        const QuickSwitcher::Target target = item.target;
        connect(row, &QAbstractButton::clicked, this, [this, target] { Q_EMIT targetChosen(target); });
        connect(row, &QuickSwitcherRow::hovered, this, [this, id] { select(id); });
        // Set directly rather than through select(), so a rebuild neither announces the row again
        // nor emits draftChanged.
        row->setSelected(m_selection == id);
        m_listColumn->addWidget(row);
        // At once, so the list is measured with it.
        row->show();
        m_rows.append(row);
    }
    m_empty->setText(QuickSwitcher::noMatch(m_query->text()));
    m_scroll->setVisible(!ranked.isEmpty());
    m_empty->setVisible(ranked.isEmpty());
    // Brings the column's size up to date before it is read. Rows needing 180 give a list 180
    // high; rows needing 500 give 320 and a scroll bar.
    m_listColumn->activate();
    m_scroll->setFixedHeight(std::min(m_listPage->sizeHint().height(), tallestList));
    // 520 wide; as tall as the list needs up to its cap.
    layout()->activate();
    setFixedHeight(layout()->totalSizeHint().height());
}

// An id that no row has is accepted and leaves every row plain.
void QuickSwitcherView::select(std::optional<QString> id)
{
    m_selection = std::move(id);
    for (QuickSwitcherRow *row : std::as_const(m_rows)) {
        const bool selected = m_selection == row->item().id;
        // Taken before setSelected() changes the row, so a row that was already current is not
        // announced a second time.
        const bool moved = selected && !row->isSelected();
        row->setSelected(selected);
        if (selected)
            m_scroll->ensureWidgetVisible(row, 0, 0);
        // The focus stays in the query field: the row that became current is told apart.
        if (moved)
            Spoken::announceCurrent(row);
    }
    // Emitted even when the id is the same: typing ends here too, and the listener also needs the
    // new query text.
    Q_EMIT draftChanged();
}

// The text goes in first, because a change of text moves the highlight to the best match. The
// saved selection then replaces it if the query still lists that item; an empty selection matches
// nothing and leaves the highlight alone.
void QuickSwitcherView::restore(const QString &query, const std::optional<QString> &selection)
{
    m_query->setText(query);
    const auto ranked = shown();
    if (std::any_of(ranked.begin(), ranked.end(),
                    [&](const QuickSwitcher::Item &item) { return item.id == selection; }))
        select(selection);
}

// Opens the highlighted item, or the best match when the highlight is not in the list. With no
// matches Return does nothing.
void QuickSwitcherView::openSelection()
{
    const auto ranked = shown();
    const QuickSwitcher::Item *chosen = nullptr;
    for (const QuickSwitcher::Item &item : ranked) {
        if (item.id == m_selection) {
            chosen = &item;
            break;
        }
    }
    if (!chosen && !ranked.isEmpty())
        chosen = &ranked.first();
    if (chosen)
        Q_EMIT targetChosen(chosen->target);
}

// QDialog calls this for Escape and for closing the window. It only asks the owner, and the
// palette stays up until dismiss() is called.
void QuickSwitcherView::reject()
{
    if (m_dismissed)
        return;
    Q_EMIT closeRequested();
}

void QuickSwitcherView::dismiss()
{
    // Set before done(), so that a reject() reached while closing does not ask the owner again.
    m_dismissed = true;
    QDialog::done(QDialog::Rejected);
}

bool QuickSwitcherView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Down moves by 1 and Up by -1 through the ranking now on show.
            select(QuickSwitcher::move(m_selection, shown(), key->key() == Qt::Key_Down ? 1 : -1));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: openSelection(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: break;
        }
    }
    // Other keys go on to the field as ordinary typing.
    return QDialog::eventFilter(watched, event);
}

void QuickSwitcherView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on each showing, so a palette that was hidden and reopened takes typing at once.
    m_query->setFocus(Qt::OtherFocusReason);
}

} // namespace kivo
