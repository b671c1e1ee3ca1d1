#pragma once

#include "home/StorefrontDisplay.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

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

    void setCard(const StorefrontDisplay::Card &card);

    // Null when the card leaves them out.
    QLabel *checkedLabel() const { return m_checkedShown ? m_checked : nullptr; }
    HelpMark *helpSymbol() const { return m_help; }
    QLabel *noteLabel() const { return m_noteShown ? m_note : nullptr; }
    QList<StoreRowView *> rowViews() const { return m_rows; }

private:
    SectionBox *m_box;
    QLabel *m_checked;
    HelpMark *m_help;
    QVBoxLayout *m_stack;
    QLabel *m_note;
    QList<StoreRowView *> m_rows;
    bool m_checkedShown = false;
    bool m_noteShown = false;
};

} // namespace kivo
