/*
 * Holds one flag and announces only real changes of it, so a first report of true is silent.
 */
#include "platform/NotificationService.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

void NotificationService::setRunning(bool running)
{
    if (running == m_running)
        return;
    // Stored before the signal, so a slot that calls running() reads the new value.
    m_running = running;
    Q_EMIT changed();
}

QString NotificationService::missingNote()
{
    return localizedText(
        u"No notification service is running on this desktop. Kivo Ads shows new alerts as soon as one starts."_s);
}

} // namespace kivo
