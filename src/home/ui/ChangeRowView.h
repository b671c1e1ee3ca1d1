#pragma once

#include "home/ChangeNote.h"
#include "home/ui/RuledRow.h"

class QLabel;

namespace kivo {

class SymbolView;

// One "What changed" note: an up arrow for good news, a warning for the rest.
class ChangeRowView : public RuledRow
{
    Q_OBJECT

public:
    explicit ChangeRowView(const ChangeNote &note, QWidget *parent = nullptr);

    void setNote(const ChangeNote &note);

    SymbolView *symbol() const { return m_symbol; }
    QLabel *textLabel() const { return m_text; }

private:
    SymbolView *m_symbol;
    QLabel *m_text;
};

} // namespace kivo
