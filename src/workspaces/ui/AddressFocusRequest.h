#pragma once

#include <QObject>

namespace kivo {

// The "Open in…" section's request to focus the address field, shared with the browser
// pane: Ctrl+T, Ctrl+L and "New tab" add one, the pane focuses its field and sets it
// back to 0. A request made before the new tab's pane exists waits for that pane.
class AddressFocusRequest : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void add()
    {
        ++m_value;
        Q_EMIT changed();
    }
    void reset()
    {
        if (m_value == 0)
            return;
        m_value = 0;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    int m_value = 0;
};

} // namespace kivo
