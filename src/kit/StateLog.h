#pragma once

#include <QHash>
#include <QString>

namespace kivo {

// The line last logged for each subject (a business, the session, the tray), so that a
// state is logged once when it changes rather than again at every load that finds it as
// it was. Each one belongs to the part whose states it logs.
class StateLog
{
public:
    // True, remembering `line`, when it differs from the one last given for `subject`.
    bool changed(const QString &subject, const QString &line);

private:
    QHash<QString, QString> m_last;
};

} // namespace kivo
