#pragma once

#include "kit/ui/RowButton.h"

namespace kivo {

// A button that opens a page outside the app: the title and an arrow pointing out, in the
// inline style (quiet or accent); it fades while disabled. Emits clicked(); the caller
// does the opening.
class ExternalButton : public RowButton
{
    Q_OBJECT

public:
    ExternalButton(const QString &title, bool accent, QWidget *parent = nullptr);
};

} // namespace kivo
