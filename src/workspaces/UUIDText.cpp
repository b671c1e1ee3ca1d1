/*
 * Converts ids to plain upper-case text and reads that text back, refusing everything outside the
 * fixed pattern.
 */
#include "workspaces/UUIDText.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace kivo::UUIDText {

QString text(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parse(const QString &text)
{
    // QUuid alone also takes braces; the file's format does not.
    static const QRegularExpression canonical(
        u"\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"_s);
    if (!canonical.match(text).hasMatch())
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString() also answers a failure with a null id, so null is accepted only when the text
    // spells it out.
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000"_s)
        return std::nullopt;
    return id;
}

} // namespace kivo::UUIDText
