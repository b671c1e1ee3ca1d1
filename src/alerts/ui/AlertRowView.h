#pragma once

#include "alerts/AlertItem.h"

#include <QAbstractButton>
#include <QDateTime>

class QLabel;

namespace kivo {

class FitLabel;
class SymbolView;

// One alert as a tappable row: severity symbol, title, body (up to four lines), age,
// the unread mark and a chevron when opening it leads somewhere. Emits clicked().
class AlertRowView : public QAbstractButton
{
    Q_OBJECT

public:
    AlertRowView(const AlertItem &alert, const QDateTime &now, QWidget *parent = nullptr);

    const AlertItem &alert() const { return m_alert; }
    // The row shows another version of its alert (or another alert) in place.
    void setAlert(const AlertItem &alert, const QDateTime &now);
    // The age as of `now`; the rest of the row stays.
    void setNow(const QDateTime &now);

    SymbolView *icon() const { return m_icon; }
    QLabel *titleLabel() const { return m_title; }
    FitLabel *bodyLabel() const { return m_body; }
    QLabel *ageLabel() const { return m_age; }
    QWidget *unreadMark() const { return m_mark; }
    SymbolView *chevron() const { return m_chevron; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void nameForAccessibility();

    AlertItem m_alert;
    SymbolView *m_icon;
    QLabel *m_title;
    FitLabel *m_body;
    QLabel *m_age;
    QWidget *m_mark;
    SymbolView *m_chevron;
};

} // namespace kivo
