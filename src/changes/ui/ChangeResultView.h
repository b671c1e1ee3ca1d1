#pragma once

#include "changes/AdChanges.h"
#include "changes/ui/ChangeCard.h"

class QPushButton;

namespace kivo {

// The result card of an applied change: the read-back sentence and, when its owner
// offers an undo and Meta confirmed the change, Undo.
class ChangeResultView : public ChangeCard
{
    Q_OBJECT

public:
    ChangeResultView(const AdChanges::Change &change, bool offersUndo, QWidget *parent = nullptr);

    // Null when the card offers no Undo.
    QPushButton *undoButton() const { return m_undo; }

Q_SIGNALS:
    void undoRequested();

private:
    QPushButton *m_undo = nullptr;
};

} // namespace kivo
