#pragma once

#include "kit/ui/RowButton.h"

namespace kivo {

// The header's "Jump to" button with its shortcut hint. Emits clicked(); the shortcut
// itself belongs to the main menu.
class JumpButton : public RowButton
{
    Q_OBJECT

public:
    explicit JumpButton(QWidget *parent = nullptr);
};

} // namespace kivo
