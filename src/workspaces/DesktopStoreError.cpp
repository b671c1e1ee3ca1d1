#include "workspaces/DesktopStoreError.h"

#include "kit/LocalizedText.h"

namespace kivo {

QString DesktopStoreError::description() const
{
    switch (m_kind) {
    case Kind::cannotCreateDirectory:
    case Kind::cannotWrite: return m_detail;
    case Kind::cannotRead:
        return localizedText(QStringLiteral("The file “desktop.json” couldn’t be opened: %@"), {m_detail});
    case Kind::cannotDecode:
        return localizedText(QStringLiteral("The file “desktop.json” couldn’t be read because %@."), {m_detail});
    case Kind::corruptFile:
        return localizedText(
            QStringLiteral("The file “desktop.json” couldn’t be opened because it isn’t in the correct format."));
    case Kind::invalidReportPeriods:
        return localizedText(QStringLiteral("The report periods couldn’t be saved because they are not allowed."));
    case Kind::invalidName: return localizedText(QStringLiteral("Use a workspace name with 1–48 characters."));
    }
    return {};
}

} // namespace kivo
