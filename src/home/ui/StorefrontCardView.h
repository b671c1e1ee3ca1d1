#pragma once

#include "home/StorefrontDisplay.h"

#include <QWidget>

class QLabel;

namespace kivo {

class SectionBox;
class StoreRowView;
class HelpMark;

// The store watchdog card: its title with the last check's age and a help symbol, then
// the first-check note or one row per checked thing.
class StorefrontCardView : public QWidget
{
    Q_OBJECT

public:
    explicit StorefrontCardView(const StorefrontDisplay::Card &card, QWidget *parent = nullptr);

    QLabel *checkedLabel() const { return m_checked; }
    HelpMark *helpSymbol() const { return m_help; }
    QLabel *noteLabel() const { return m_note; }
    QList<StoreRowView *> rowViews() const { return m_rows; }

private:
    SectionBox *m_box;
    QLabel *m_checked = nullptr;
    HelpMark *m_help;
    QLabel *m_note = nullptr;
    QList<StoreRowView *> m_rows;
};

} // namespace kivo
