#pragma once

#include "kit/ui/RowButton.h"

namespace kivo {

// A text link inside the app: the title and a small arrow, in the secondary caption
// style, with no fill. Emits clicked().
class ArrowLink : public RowButton
{
    Q_OBJECT

public:
    explicit ArrowLink(const QString &title, QWidget *parent = nullptr);
};

} // namespace kivo
