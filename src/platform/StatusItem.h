#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

namespace kivo {

// The application's item in the desktop's tray: the client's mark with the unread dot,
// the title text (the period's sales figure as the menu bar words it) and a label for
// screen readers. Headless, or while no tray host runs, nothing shows and
// `isAvailable()` says so; the item takes every call all the same.
class StatusItem : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~StatusItem() override;

    // Whether a tray host shows the item now.
    virtual bool isAvailable() const = 0;

    // The text that would stand beside the mark, kept exactly as given (it may be
    // empty, or start with the separating space).
    virtual void setTitle(const QString &title) = 0;
    virtual void setUnreadDot(bool shown) = 0;
    virtual void setAccessibleLabel(const QString &label) = 0;
    // The sentence shown when the pointer rests on the item.
    virtual void setToolTip(const QString &text) = 0;

    // Where a click on the item is reported: the centre of the icon's place on the screen
    // when the tray gives one (an empty rectangle when it does not), else the pointer.
    static QPoint clickPoint(const QRect &icon, QPoint pointer);

Q_SIGNALS:
    // The user clicked the item; `at` is the pointer's position on the screen.
    void clicked(QPoint at);
    // The user asked for the item's menu (the context click).
    void menuRequested(QPoint at);
};

} // namespace kivo
