#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace kivo {

// Keeps Tab in the order of the screen. Qt chains the stops in the order they were made,
// so a part built anew (a list after a new load, a picker's segments) would go to the
// end; before Tab or Shift+Tab moves the focus, the stops of the focused window are put
// in the order its layouts place them: top to bottom, and along each row from its start.
// Lives as long as its parent (the application's style).
class ScreenOrder : public QObject
{
    Q_OBJECT

public:
    explicit ScreenOrder(QObject *parent = nullptr);

    // Every stop Tab may visit in `window` (shown or not), in the order of its layouts.
    static QList<QWidget *> stops(QWidget *window);
    static void apply(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace kivo
