/*
 * Turns an error's kind into text for the user: where the detail is already a whole sentence it is
 * returned as it is, and the other kinds have a sentence of their own, some built around the file
 * and the detail.
 */
#include "workspaces/DesktopStoreError.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString DesktopStoreError::description() const
{
    // An error made without a path still names the file, by its bare name.
    const QString file = m_file.isEmpty() ? u"desktop.json"_s : m_file;
    switch (m_kind) {
    case Kind::cannotCreateDirectory:
    case Kind::cannotWrite: return m_detail;
    case Kind::cannotRead: return localizedText(u"The file “%@” couldn’t be opened: %@"_s, {file, m_detail});
    case Kind::cannotDecode: return localizedText(u"The file “%@” couldn’t be read because %@."_s, {file, m_detail});
    case Kind::corruptFile:
        return localizedText(u"The file “%@” couldn’t be opened because it isn’t in the correct format."_s, {file});
    case Kind::invalidReportPeriods:
        return localizedText(u"The report periods couldn’t be saved because they are not allowed."_s);
    case Kind::invalidName: return localizedText(u"Use a workspace name with 1–48 characters."_s);
    }
    // Every kind returns above, so this only serves a value outside the enum.
    return {};
}

} // namespace kivo
