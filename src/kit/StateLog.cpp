/*
 * Compares each line with the subject's last one; a subject's first line counts as changed.
 */
#include "kit/StateLog.h"

namespace kivo {

bool StateLog::changed(const QString &subject, const QString &line)
{
    const auto found = m_last.constFind(subject);
    if (found != m_last.cend() && *found == line)
        return false;
    m_last.insert(subject, line);
    return true;
}

} // namespace kivo
