#pragma once

#include "changes/AdChanges.h"
#include "changes/ui/ChangeCard.h"

#include <functional>

class QPushButton;

namespace kivo {

// The result card of an applied change: the read-back sentence and, when its owner
// gives an undo and Meta confirmed the change, Undo.
class ChangeResultView : public ChangeCard
{
public:
    ChangeResultView(const AdChanges::Change &change, std::function<void()> undo, QWidget *parent = nullptr);

    // Null when the card offers no Undo.
    QPushButton *undoButton() const { return m_undo; }

private:
    QPushButton *m_undo = nullptr;
};

} // namespace kivo
