#pragma once

#include "platform/StatusItem.h"

namespace kivo::test {

// A tray item that keeps what it is told and is clicked by the test.
class FakeStatusItem : public StatusItem
{
public:
    bool isAvailable() const override { return available; }
    void setTitle(const QString &text) override
    {
        title = text;
        ++updates;
    }
    void setUnreadDot(bool shown) override { dot = shown; }
    void setAccessibleLabel(const QString &text) override { label = text; }
    void setToolTip(const QString &text) override { toolTip = text; }

    void click(QPoint at = QPoint(600, 10)) { Q_EMIT clicked(at); }
    void rightClick(QPoint at = QPoint(600, 10)) { Q_EMIT menuRequested(at); }

    bool available = true;
    QString title;
    bool dot = false;
    QString label;
    QString toolTip;
    int updates = 0;
};

} // namespace kivo::test
