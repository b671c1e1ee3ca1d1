#pragma once

#include "insights/InsightsDisplay.h"

#include <QFrame>

class QAbstractButton;
class QLabel;

namespace kivo {

class SymbolView;

// One variant of an ad draft the report wrote, in the drafts grid.
class DraftCard : public QFrame
{
    Q_OBJECT

public:
    DraftCard(const QString &state, const InsightsDisplay::Variant &variant, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// "What this report couldn’t see": closed at first, opens to list the report's limits.
class LimitsDisclosure : public QFrame
{
    Q_OBJECT

public:
    explicit LimitsDisclosure(const QStringList &limits, QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    QAbstractButton *header() const { return m_header; }
    QWidget *list() const { return m_list; }
    SymbolView *chevron() const { return m_chevron; }

Q_SIGNALS:
    // The reader opened or closed it.
    void toggled(bool open);

private:
    bool m_open = false;
    QAbstractButton *m_header;
    SymbolView *m_chevron;
    QWidget *m_list;
};

} // namespace kivo
