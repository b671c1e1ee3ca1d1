/*
 * Shows the current business as a button and lets the user pick another from a popup list under
 * it. Both widgets read the business from the shared shell and follow its changed signal and the
 * account's. A business row closes the list first and then hands its id to the shell; the button
 * is not told directly and picks up the new name through those signals. The popup deletes itself
 * on closing, so the button keeps it in a QPointer, where null means closed.
 */
#include "shell/ui/BusinessSwitcher.h"

#include "kit/LocalizedText.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Theme.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/Initials.h"
#include "shell/ui/InitialsBadge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr int popupWidth = 240;

// The label lets mouse events through, so a click on the text reaches the row or button it lies
// on.
FitLabel *oneLine(const QString &text, const QFont &font, ColorToken color)
{
    auto *label = new FitLabel(text);
    label->setFont(font);
    Theme::setTextColor(label, color);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The row takes the full width offered but keeps its own height, so the whole line answers a click
// and rows do not stretch.
RowButton *popupRow()
{
    auto *row = new RowButton;
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->row()->setContentsMargins(8, 6, 8, 6);
    row->setCursor(Qt::PointingHandCursor);
    return row;
}

} // namespace

// As a Qt::Popup it is a window of its own, although the anchor is its parent. The constructor
// ends with a rebuild, so the rows and the height exist before the caller moves and shows it.
BusinessSwitcherPopup::BusinessSwitcherPopup(SectionHost &shell, QWidget *anchor)
    : QFrame(anchor, Qt::Popup), m_shell(shell), m_anchor(anchor), m_column(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(popupWidth);
    setFont(Kivo::Fonts::body());
    setFrameShape(QFrame::NoFrame);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(2);
    connect(&m_shell, &SectionHost::changed, this, &BusinessSwitcherPopup::rebuild);
    connect(&m_shell.account(), &ShellAccount::changed, this, &BusinessSwitcherPopup::rebuild);
    rebuild();
}

void BusinessSwitcherPopup::rebuild()
{
    // The shell changes for much else; the list follows only the businesses and the choice.
    const auto selected = m_shell.business();
    // A snapshot of what the rows are made from. m_built is empty on the first call, so that call
    // builds a list even for an account without businesses, where the add row stands alone.
    Built built{m_shell.account().brands(), selected ? std::optional(selected->brandID) : std::nullopt};
    if (m_built == built)
        return;
    m_built = built;

    // Built off screen and swapped in whole, so the list is laid out once, not per row.
    auto *list = offScreenPart(m_column);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_column->spacing());
    // These describe the list under construction and must not keep pointers to the rows being
    // replaced. m_checked stays empty when no brand has the selected id.
    m_rows.clear();
    m_divider = nullptr;
    m_checked.reset();

    for (const Brand &brand : built.brands) {
        RowButton *row = popupRow();
        row->row()->setSpacing(6);
        row->row()->addWidget(oneLine(brand.name, Kivo::Fonts::body(), ColorToken::textPrimary), 1);
        if (built.selected == brand.brandID) {
            row->addSymbol(u"checkmark"_s, 12, SymbolWeight::medium, ColorToken::accent);
            m_checked = brand.brandID;
        }
        row->setAccessibleName(brand.name);
        // Copied, because brand refers into built, which is gone by the time the row is clicked.
        const QString id = brand.brandID;
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            // close() comes first so that closeEvent has dropped the connections before the
            // selection changes. The local reference keeps the last step independent of the popup,
            // which is then due for deletion.
            SectionHost &shell = m_shell;
            close();
            shell.selectBusiness(id);
        });
        column->addWidget(row);
        m_rows.append(row);
    }
    // The rule separates the businesses from the add row, so without businesses there is none.
    if (!built.brands.isEmpty()) {
        auto *divider = new HairlineRule;
        divider->setSpace(4);
        m_divider = divider;
        column->addWidget(m_divider);
    }
    m_add = popupRow();
    m_add->row()->setSpacing(6);
    m_add->addSymbol(u"plus"_s, 12, SymbolWeight::regular, ColorToken::textSecondary);
    const QString addTitle = SectionHost::addBusinessTitle();
    FitLabel *addLabel = oneLine(addTitle, Kivo::Fonts::body(), ColorToken::textSecondary);
    // The origin's host is a setting and may be long: it wraps rather than being cut.
    addLabel->setMaxLines(2);
    m_add->row()->addWidget(addLabel, 1);
    m_add->setAccessibleName(addTitle);
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        close();
        m_shell.seams().urlOpener.open(Preferences::websiteURL());
    });
    column->addWidget(m_add);

    // Shown at once, so the list is measured with its rows.
    swapIn(m_column, m_list, list);
    m_column->activate();
    // The add label may wrap, which makes the height depend on the width. At 240 wide the 8
    // margins leave 224 for the list; the layout's total height counts its top and bottom margins
    // as well.
    setFixedHeight(m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(popupWidth)
                                                 : m_column->totalSizeHint().height());
}

void BusinessSwitcherPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Kivo::surface1);
    painter.setPen(Kivo::hairlineStrong);
    // The inset centres the one-wide stroke inside the edge: at 240 wide it runs from 0.5 to 239.5
    // instead of falling half outside.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void BusinessSwitcherPopup::mousePressEvent(QMouseEvent *event)
{
    // A click on the switcher itself only closes the list; it must not open it again.
    if (!rect().contains(event->position().toPoint()) && m_anchor
        && m_anchor->rect().contains(m_anchor->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    // The base handler is what closes a popup pressed outside its rectangle, so the attribute has
    // to be set by now.
    QFrame::mousePressEvent(event);
}

void BusinessSwitcherPopup::closeEvent(QCloseEvent *event)
{
    // Closed for good (it deletes itself): the switch its click starts rebuilds no rows.
    disconnect(&m_shell, nullptr, this, nullptr);
    disconnect(&m_shell.account(), nullptr, this, nullptr);
    QFrame::closeEvent(event);
}

BusinessSwitcher::BusinessSwitcher(SectionHost &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_button(new RowButton)
    , m_badge(new InitialsBadge(20, 5, 9))
    , m_name(oneLine(QString(), Kivo::Fonts::bodyMedium(), ColorToken::textPrimary))
{
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::setSurface(m_button, Theme::Surface::outline);
    m_button->row()->setContentsMargins(9, 7, 9, 7);
    m_button->row()->setSpacing(8);
    // The badge covers part of the button and would otherwise take the clicks meant for it.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_button->row()->addWidget(m_badge, 0, Qt::AlignVCenter);
    m_button->row()->addWidget(m_name, 1, Qt::AlignVCenter);
    m_button->addSymbol(u"chevron.up.chevron.down"_s, 9, SymbolWeight::regular, ColorToken::textSecondary);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_button);

    connect(m_button, &QAbstractButton::clicked, this, [this] { setOpen(!m_popup); });
    connect(&m_shell, &SectionHost::changed, this, &BusinessSwitcher::redraw);
    connect(&m_shell.account(), &ShellAccount::changed, this, &BusinessSwitcher::redraw);
    redraw();
}

// Safe to call in either state: opening an open list or closing a closed one does nothing.
void BusinessSwitcher::setOpen(bool open)
{
    if (!open) {
        if (m_popup)
            m_popup->close();
        return;
    }
    if (m_popup)
        return;
    m_popup = new BusinessSwitcherPopup(m_shell, m_button);
    // A popup is placed in screen coordinates: its left edge meets the button's and its top lies 4
    // below it, so at y 38 for a button 34 high.
    m_popup->move(m_button->mapToGlobal(QPoint(0, m_button->height() + 4)));
    m_popup->show();
}

void BusinessSwitcher::redraw()
{
    const auto business = m_shell.business();
    // Without a business the badge takes its letters from the application's name, while the label
    // says that there is none.
    m_badge->setText(initials(business ? business->name : u"Kivo Ads"_s));
    m_name->setText(business ? business->name : localizedText(u"No business yet"_s));
    m_button->setAccessibleName(m_shell.businessSpokenName());
}

} // namespace kivo
