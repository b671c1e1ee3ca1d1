/*
 * Builds the sidebar once, in the constructor, and afterwards only updates it: a change signal
 * from the shell or its account leads to one redraw(), which reads the current state again and
 * pushes it into the widgets. Clicks go the other way, into the shell or, for billing, to the URL
 * opener. The unread count is pulled through a callback, so it has its own entry point,
 * refreshBadge(), which redraw() also ends with. Construction order matters, because the lock, the
 * badge and the dot are hung on rows that must already exist.
 */
#include "shell/ui/SidebarView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "platform/UrlOpener.h"
#include "session/KivoWeb.h"
#include "shell/AlertsNavCount.h"
#include "shell/Initials.h"
#include "shell/ui/BusinessSwitcher.h"
#include "shell/ui/InitialsBadge.h"
#include "shell/ui/PlanCard.h"
#include "shell/ui/SidebarSalesView.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The sidebar's row order; the key numbers follow the Go menu's order instead.
constexpr std::array<ShellSection, 7> upperSections{ShellSection::home,     ShellSection::ads,   ShellSection::sales,
                                                    ShellSection::insights, ShellSection::brain, ShellSection::ask,
                                                    ShellSection::alerts};
// These rows go below the hairline rule. A section may stand in only one of the two arrays: a
// second addItem() would replace its entry in the map while the first row stayed in the column.
constexpr std::array<ShellSection, 2> lowerSections{ShellSection::connections, ShellSection::openIn};

// The account row: a hairline laid over its top edge.
class AccountRow : public QWidget
{
protected:
    // The line is painted over the row's own top pixels and takes no layout space; the 8 px top
    // margin set in accountRow() keeps the content clear of it.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(0, 0, width(), 1, Kivo::hairline); }
};

// The digits share one width, so swapping one digit for another does not change the width of the
// capsule.
QFont badgeFont()
{
    QFont font = Kivo::Fonts::monospacedDigits(Kivo::Fonts::caption());
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The symbol, the title and the trailing layout start without a parent; adding them to the row's
// layout hands them to this item, which then deletes them.
SidebarNavItem::SidebarNavItem(ShellSection section, QWidget *parent)
    : SelectableRow(parent)
    , m_section(section)
    , m_symbol(new SymbolView(sectionSymbol(section), 13))
    , m_title(new QLabel)
    , m_trailing(new QHBoxLayout)
{
    setCursor(Qt::PointingHandCursor);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(sectionTitle(section));
    m_symbol->setFixedWidth(18);
    // Mouse events over the symbol or the title go straight to the row, which is the button.
    for (QWidget *piece : std::initializer_list<QWidget *>{m_symbol, m_title})
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(8);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    // The stretch takes the free width, which pushes whatever is added to the trailing layout to
    // the far edge.
    row->addStretch(1);
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(4);
    row->addLayout(m_trailing);

    setToolTip(sectionToolTip(section));
    setAccessibleName(sectionTitle(section));
    // m_selected is still empty here and so equals neither true nor false. That lets this call
    // past the early return and applies the unselected font and colours.
    setSelected(false);
}

void SidebarNavItem::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setChecked(selected);
    m_title->setFont(selected ? Kivo::Fonts::bodyMedium() : Kivo::Fonts::body());
    const ColorToken color = selected ? ColorToken::textPrimary : ColorToken::textSecondary;
    Theme::setTextColor(m_title, color);
    Theme::setTextColor(m_symbol, color);
    update();
}

UnreadBadge::UnreadBadge(QWidget *parent) : QWidget(parent)
{
    setFont(badgeFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void UnreadBadge::setCount(int count)
{
    QString text = AlertsNavCount::badge(count).value_or(QString());
    QString spoken = AlertsNavCount::accessibilityLabel(count);
    // Both are compared, so a count that keeps the badge text but changes the spoken label still
    // updates the label.
    if (text == m_text && spoken == accessibleName())
        return;
    m_text = std::move(text);
    setAccessibleName(spoken);
    // The size policy is fixed and the size hint depends on the text, so the layout has to be
    // told; a repaint alone would draw the new text in the old width.
    updateGeometry();
    update();
}

QSize UnreadBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 2;
    // Never narrower than it is high, so the rounded ends always fit. With a font height of 12 and
    // 6 px per digit, one digit gives max(14, 6 + 10) = 16 by 14, and two digits give 22 by 14.
    return {std::max(height, metrics.horizontalAdvance(m_text) + 10), height};
}

void UnreadBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Kivo::accent);
    const qreal radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(Kivo::onAccent);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

SidebarView::SidebarView(SectionHost &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_switcher(new BusinessSwitcher(shell))
    , m_salesView(new SidebarSalesView(shell.salesLine(), shell.seams().preferences))
    , m_planSpace(new QWidget)
{
    Theme::setSurface(this, Theme::Surface::sidebar);
    connect(m_salesView, &SidebarSalesView::openSalesRequested, this,
            [this] { m_shell.setSection(ShellSection::sales); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 0, 10, 12);
    column->setSpacing(2);

    // The switcher sits level with the section header beside it.
    column->addSpacing(9);
    column->addWidget(m_switcher);
    column->addSpacing(8);
    column->addWidget(m_salesView);
    column->addSpacing(12);

    for (const ShellSection section : upperSections)
        column->addWidget(addItem(section));
    auto *rule = new HairlineRule;
    rule->setSpace(6);
    column->addWidget(rule);
    for (const ShellSection section : lowerSections)
        column->addWidget(addItem(section));
    column->addStretch(1);

    // The 8 px gap under the plan card belongs to m_planSpace, so hiding that widget removes the
    // gap along with the card.
    auto *planColumn = new QVBoxLayout(m_planSpace);
    planColumn->setContentsMargins(0, 0, 0, 8);
    column->addWidget(m_planSpace);
    column->addWidget(accountRow());

    // The lock on Insights: paid plans only.
    m_lock = new SymbolView(u"lock"_s, 10);
    Theme::setTextColor(m_lock, ColorToken::textTertiary);
    m_lock->setAccessibleName(localizedText(u"Paid plans"_s));
    // navItem() uses at(), which throws for a section without a row, so this has to come after the
    // loops that add the rows.
    navItem(ShellSection::insights)->trailing()->addWidget(m_lock);

    m_badge = new UnreadBadge;
    navItem(ShellSection::alerts)->trailing()->addWidget(m_badge);

    // The dot draws nothing for screen readers; its holder says what it means.
    m_health = new QWidget;
    auto *healthBox = new QHBoxLayout(m_health);
    healthBox->setContentsMargins(0, 0, 0, 0);
    // The state given here is only a start value: redraw() sets the real one whenever the dot is
    // to be shown.
    m_healthDot = new StatusDot(ConnectionDot::ok, 7);
    healthBox->addWidget(m_healthDot);
    navItem(ShellSection::connections)->trailing()->addWidget(m_health);

    // Connected last, followed by one direct call for the first state, because redraw() uses the
    // lock, the badge, the dot and the account labels without null checks.
    connect(&m_shell, &SectionHost::changed, this, &SidebarView::redraw);
    connect(&m_shell.account(), &ShellAccount::changed, this, &SidebarView::redraw);
    redraw();
}

SidebarView::~SidebarView() = default;

// Records the row twice: m_items finds it by section, while m_order keeps the order of creation,
// as the map sorts by enum value instead. The row has no parent until the caller adds it to the
// column.
SidebarNavItem *SidebarView::addItem(ShellSection section)
{
    auto *item = new SidebarNavItem(section);
    connect(item, &QAbstractButton::clicked, this, [this, section] { m_shell.setSection(section); });
    m_items[section] = item;
    m_order.append(item);
    return item;
}

// Also creates the avatar, name and status widgets that redraw() fills, so it must run before the
// first redraw().
QWidget *SidebarView::accountRow()
{
    auto *rowWidget = new AccountRow;
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(8, 8, 8, 0);
    row->setSpacing(8);

    m_account = new RowButton;
    m_account->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_account->row()->setSpacing(8);
    m_avatar = new InitialsBadge(22, 11, 10);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_account->row()->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *lines = new QWidget;
    // The attribute covers the child labels too, so the whole text block passes its clicks to the
    // account button.
    lines->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *lineStack = new QVBoxLayout(lines);
    lineStack->setContentsMargins(0, 0, 0, 0);
    lineStack->setSpacing(1);
    m_user = new FitLabel;
    m_user->setFont(Kivo::Fonts::body());
    Theme::setTextColor(m_user, ColorToken::textPrimary);
    m_status = new FitLabel;
    m_status->setFont(Kivo::Fonts::caption());
    Theme::setTextColor(m_status, ColorToken::textSecondary);
    lineStack->addWidget(m_user);
    lineStack->addWidget(m_status);
    m_account->row()->addWidget(lines, 1, Qt::AlignVCenter);
    m_account->setAccessibleName(localizedText(u"Account"_s));
    m_account->setCursor(Qt::PointingHandCursor);
    connect(m_account, &QAbstractButton::clicked, this, [this] {
        m_shell.account().prepareAccount();
        m_shell.workspace().showAccount();
    });

    m_settings = new RowButton;
    m_settings->addSymbol(u"gearshape"_s, 14, SymbolWeight::regular, ColorToken::textSecondary);
    // One key sequence serves both the shortcut and the tooltip, so the two cannot drift apart;
    // NativeText writes it in the platform's own style.
    const QKeySequence settingsKey(Qt::CTRL | Qt::Key_Comma);
    m_settings->setShortcut(settingsKey);
    m_settings->setToolTip(localizedText(u"Settings (%@)"_s, {settingsKey.toString(QKeySequence::NativeText)}));
    m_settings->setAccessibleName(localizedText(u"Settings"_s));
    m_settings->setCursor(Qt::PointingHandCursor);
    connect(m_settings, &QAbstractButton::clicked, this, [this] { m_shell.workspace().setShowingSettings(true); });

    row->addWidget(m_account, 1);
    row->addWidget(m_settings, 0, Qt::AlignVCenter);
    return rowWidget;
}

// Takes effect at once. An empty function is allowed and counts as 0 for every business.
void SidebarView::setUnreadCount(UnreadCount count)
{
    m_unread = std::move(count);
    refreshBadge();
}

void SidebarView::refreshBadge()
{
    const auto business = m_shell.business();
    // The callback is called only when there is a business and a function is set; calling an empty
    // std::function would throw.
    const int count = business && m_unread ? m_unread(business->brandID) : 0;
    m_badge->setCount(count);
    Theme::setPresent(m_badge, count > 0);
}

// Runs in full for each change, however small, so it must be repeatable: rows skip an unchanged
// selection, and the plan card is created once and then reused.
void SidebarView::redraw()
{
    const ShellAccount &account = m_shell.account();
    const auto business = m_shell.business();

    // A closed gate counts as no business even when one is chosen, so the sales view does not
    // reload for it until the gate opens.
    m_salesView->setBrandID(m_shell.gateOpen() && business ? std::optional<QString>(business->brandID) : std::nullopt);

    for (SidebarNavItem *item : m_order)
        item->setSelected(item->section() == m_shell.section());

    const auto &plan = m_shell.plan();
    // The lock needs a plan that is known to be free; while no plan is known it stays hidden.
    Theme::setPresent(m_lock, plan && plan->isFree());
    if (plan) {
        // The card is created with the first plan and kept from then on. If the plan goes away,
        // only its holder is hidden, so planCard() is null before the first plan and may later
        // return a card that is not on screen.
        if (!m_planCard) {
            m_planCard = new PlanCard(*plan);
            connect(m_planCard, &PlanCard::manageRequested, this,
                    [this] { m_shell.seams().urlOpener.open(KivoWeb::billing()); });
            m_planSpace->layout()->addWidget(m_planCard);
        } else {
            m_planCard->setPlan(*plan);
        }
    }
    Theme::setPresent(m_planSpace, plan.has_value());

    const auto health = m_shell.connectionHealth();
    // An empty optional equals neither value, so unknown health hides the dot, and *health is read
    // only when it is set.
    const bool showDot = health == ConnectionDot::attention || health == ConnectionDot::problem;
    if (showDot) {
        m_healthDot->setState(*health);
        m_health->setAccessibleName(health == ConnectionDot::attention
                                        ? localizedText(u"A connection needs attention"_s)
                                        : localizedText(u"A connection has a problem"_s));
    }
    Theme::setPresent(m_health, showDot);

    const auto name = account.userName();
    // The fallback for the initials is not localized, so they stay the same in every language,
    // unlike the name shown beside them.
    m_avatar->setText(initials(name.value_or(u"Kivo Ads"_s)));
    m_user->setText(name.value_or(localizedText(u"Kivo Ads account"_s)));
    m_status->setText(account.statusTitle());

    // The count belongs to one business, and the business may be what has just changed.
    refreshBadge();
}

} // namespace kivo
