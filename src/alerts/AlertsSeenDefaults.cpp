/*
 * Keeps the seen alert ids of each business as one member of a single JSON object in the defaults.
 * Both methods first read that whole object; saving then replaces one member and writes the object
 * back.
 */
#include "alerts/AlertsSeenDefaults.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace kivo {

AlertsSeenDefaults::AlertsSeenDefaults(Defaults &defaults) : m_defaults(defaults)
{}

std::optional<QSet<QString>> AlertsSeenDefaults::seen(const QString &brandID) const
{
    const auto stored = m_defaults.value(key);
    if (!stored.isObject())
        return std::nullopt;
    const auto entry = stored.toObject().value(brandID);
    if (!entry.isArray())
        return std::nullopt;
    QSet<QString> ids;
    for (const auto &element : entry.toArray()) {
        // One element that is not a text voids the whole entry, so the caller gets nothing rather
        // than part of a set.
        if (!element.isString())
            return std::nullopt;
        ids.insert(element.toString());
    }
    return ids;
}

void AlertsSeenDefaults::save(const QSet<QString> &ids, const QString &brandID)
{
    const auto stored = m_defaults.value(key);
    // Starting from the stored object is what carries the other businesses' entries over.
    QJsonObject all = stored.isObject() ? stored.toObject() : QJsonObject();
    QStringList sorted(ids.cbegin(), ids.cend());
    // Plain code-unit order, whatever the locale.
    std::sort(sorted.begin(), sorted.end());
    all.insert(brandID, QJsonArray::fromStringList(sorted));
    m_defaults.setValue(key, all);
}

} // namespace kivo
