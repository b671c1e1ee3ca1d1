#pragma once

#include "metrics/ExchangeRateStore.h"
#include "shell/SectionHost.h"
#include "shell/SidebarSalesStore.h"
#include "shell/ui/SelectableRow.h"

#include <QWidget>

#include <optional>

#include <functional>
#include <map>
#include <memory>

class QHBoxLayout;
class QLabel;

namespace kivo {

class BusinessSwitcher;
class FitLabel;
class InitialsBadge;
class PlanCard;
class RowButton;
class SidebarSalesView;
class StatusDot;
class SymbolView;

// One section row of the sidebar: symbol, title and an optional trailing view; the
// row of the shown section is raised.
class SidebarNavItem : public SelectableRow
{
    Q_OBJECT

public:
    explicit SidebarNavItem(ShellSection section, QWidget *parent = nullptr);

    ShellSection section() const { return m_section; }
    void setSelected(bool selected);
    QLabel *titleLabel() const { return m_title; }
    // The trailing views go here (lock, unread badge, health dot).
    QHBoxLayout *trailing() const { return m_trailing; }

private:
    ShellSection m_section;
    SymbolView *m_symbol;
    QLabel *m_title;
    QHBoxLayout *m_trailing;
    // The look last set, so the window's many changes restyle and redraw a row only
    // when its selection moved.
    std::optional<bool> m_selected;
};

// The unread count on the Alerts row: a small accent capsule.
class UnreadBadge : public QWidget
{
    Q_OBJECT

public:
    explicit UnreadBadge(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setCount(int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// The window's left column: the business switcher, today's sales line, the section rows
// (the Insights lock, the Alerts badge, the Connections dot), the plan card and the
// account row with Settings (Ctrl+,).
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    // The unread alerts held for a business, 0 when none are held.
    using UnreadCount = std::function<int(const QString &brandID)>;

    explicit SidebarView(SectionHost &shell, QWidget *parent = nullptr);
    ~SidebarView() override;

    // The alerts centre's count for the badge; call refreshBadge() whenever it changes.
    // Without one the Alerts row has no badge.
    void setUnreadCount(UnreadCount count);
    void refreshBadge();

    BusinessSwitcher *businessSwitcher() const { return m_switcher; }
    SidebarSalesView *salesView() const { return m_salesView; }
    SidebarNavItem *navItem(ShellSection section) const { return m_items.at(section); }
    QList<SidebarNavItem *> navItems() const { return m_order; }
    SymbolView *lockGlyph() const { return m_lock; }
    UnreadBadge *unreadBadge() const { return m_badge; }
    QWidget *healthDot() const { return m_health; }
    PlanCard *planCard() const { return m_planCard; }
    RowButton *accountButton() const { return m_account; }
    InitialsBadge *avatar() const { return m_avatar; }
    FitLabel *userLabel() const { return m_user; }
    FitLabel *statusLabel() const { return m_status; }
    RowButton *settingsButton() const { return m_settings; }

private:
    SidebarNavItem *addItem(ShellSection section);
    QWidget *accountRow();
    void redraw();

    SectionHost &m_shell;
    UnreadCount m_unread;

    BusinessSwitcher *m_switcher;
    SidebarSalesView *m_salesView;
    std::map<ShellSection, SidebarNavItem *> m_items;
    QList<SidebarNavItem *> m_order;
    SymbolView *m_lock = nullptr;
    UnreadBadge *m_badge = nullptr;
    QWidget *m_health = nullptr;
    StatusDot *m_healthDot = nullptr;
    QWidget *m_planSpace;
    PlanCard *m_planCard = nullptr;
    RowButton *m_account = nullptr;
    InitialsBadge *m_avatar = nullptr;
    FitLabel *m_user = nullptr;
    FitLabel *m_status = nullptr;
    RowButton *m_settings = nullptr;
};

} // namespace kivo
