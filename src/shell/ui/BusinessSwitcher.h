#pragma once

#include "shell/SectionHost.h"

#include <QFrame>
#include <QPointer>

class QVBoxLayout;

namespace kivo {

class FitLabel;
class InitialsBadge;
class RowButton;

// The list of businesses the switcher opens below itself; a click outside closes it.
class BusinessSwitcherPopup : public QFrame
{
    Q_OBJECT

public:
    BusinessSwitcherPopup(SectionHost &shell, QWidget *anchor);

    // One button per business in the account's order, then the add row.
    QList<RowButton *> rows() const { return m_rows; }
    RowButton *addRow() const { return m_add; }
    // The id of the business whose row carries the check mark, if any.
    std::optional<QString> checkedBusiness() const { return m_checked; }
    bool hasDivider() const { return m_divider != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuild();

    SectionHost &m_shell;
    QPointer<QWidget> m_anchor;
    QVBoxLayout *m_column;
    QList<RowButton *> m_rows;
    RowButton *m_add = nullptr;
    QWidget *m_divider = nullptr;
    std::optional<QString> m_checked;
    // The rows as last built, and what from; swapped whole when that changes.
    QWidget *m_list = nullptr;
    struct Built
    {
        QList<Brand> brands;
        std::optional<QString> selected;
        bool operator==(const Built &) const = default;
    };
    std::optional<Built> m_built;
};

// The sidebar's control of the window's business: its initials and name; a click opens
// the list of the account's businesses, and choosing one makes it the window's.
class BusinessSwitcher : public QWidget
{
    Q_OBJECT

public:
    explicit BusinessSwitcher(SectionHost &shell, QWidget *parent = nullptr);

    RowButton *button() const { return m_button; }
    InitialsBadge *badge() const { return m_badge; }
    FitLabel *nameLabel() const { return m_name; }
    // The list while it is open.
    BusinessSwitcherPopup *popup() const { return m_popup; }
    void setOpen(bool open);

private:
    void redraw();

    SectionHost &m_shell;
    RowButton *m_button;
    InitialsBadge *m_badge;
    FitLabel *m_name;
    QPointer<BusinessSwitcherPopup> m_popup;
};

} // namespace kivo
