#include "workspaces/DesktopSettings.h"

#include "kit/LocalizedText.h"
#include "workspaces/DesktopStoreError.h"
#include "workspaces/UUIDText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace kivo {

namespace {

// Dates in the file count seconds from 1 January 2001, 00:00:00 UTC.
constexpr qint64 referenceEpochMSecs = 978307200000LL;
// Far beyond any real date, and small enough that milliseconds fit in 64 bits.
constexpr double largestDateSeconds = 1e14;

[[noreturn]] void fail(const QString &detail)
{
    throw DesktopStoreError(DesktopStoreError::Kind::cannotDecode, detail);
}

// Reads one JSON object, naming each value by its path so a failure says where it is.
class ObjectReader
{
public:
    ObjectReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

    QJsonValue required(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            fail(localizedText(QStringLiteral("“%@” is missing"), {name(key)}));
        return value;
    }

    // Missing and null both read as nothing.
    std::optional<QJsonValue> optional(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        return value;
    }

    QString string(const QString &key, const QJsonValue &value) const
    {
        if (!value.isString())
            wrong(key, QStringLiteral("text"));
        return value.toString();
    }

    int integer(const QString &key, const QJsonValue &value) const
    {
        const double number = value.toDouble();
        if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            wrong(key, QStringLiteral("a whole number"));
        return static_cast<int>(number);
    }

    QUuid uuid(const QString &key, const QJsonValue &value) const
    {
        const std::optional<QUuid> id = value.isString() ? UUIDText::parse(value.toString()) : std::nullopt;
        if (!id)
            wrong(key, QStringLiteral("a UUID"));
        return *id;
    }

    QDateTime date(const QString &key, const QJsonValue &value) const
    {
        const double seconds = value.toDouble();
        if (!value.isDouble() || !std::isfinite(seconds) || std::abs(seconds) > largestDateSeconds)
            wrong(key, QStringLiteral("a date"));
        return QDateTime::fromMSecsSinceEpoch(referenceEpochMSecs + std::llround(seconds * 1000.0), Qt::UTC);
    }

    QJsonArray array(const QString &key, const QJsonValue &value) const
    {
        if (!value.isArray())
            wrong(key, QStringLiteral("a list"));
        return value.toArray();
    }

    ObjectReader object(const QString &key, const QJsonValue &value) const
    {
        if (!value.isObject())
            wrong(key, QStringLiteral("an object"));
        return ObjectReader(value.toObject(), name(key));
    }

    QString name(const QString &key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }

private:
    [[noreturn]] void wrong(const QString &key, const QString &expected) const
    {
        fail(localizedText(QStringLiteral("“%@” is not %@"), {name(key), localizedText(expected)}));
    }

    QJsonObject m_object;
    QString m_path;
};

QString element(const QString &key, qsizetype index)
{
    return key + u'[' + QString::number(index) + u']';
}

WorkspaceTab readTab(const ObjectReader &in)
{
    WorkspaceTab tab;
    tab.id = in.uuid(QStringLiteral("id"), in.required(QStringLiteral("id")));
    tab.title = in.string(QStringLiteral("title"), in.required(QStringLiteral("title")));
    tab.kind = in.string(QStringLiteral("kind"), in.required(QStringLiteral("kind")));
    if (const auto url = in.optional(QStringLiteral("url")))
        tab.url = in.string(QStringLiteral("url"), *url);
    return tab;
}

QList<WorkspaceTab> readTabs(const ObjectReader &in, const QString &key)
{
    QList<WorkspaceTab> tabs;
    const auto value = in.optional(key);
    if (!value)
        return tabs;
    const QJsonArray array = in.array(key, *value);
    for (qsizetype i = 0; i < array.size(); ++i)
        tabs.append(readTab(in.object(element(key, i), array.at(i))));
    return tabs;
}

BrowserWorkspace readWorkspace(const ObjectReader &in)
{
    BrowserWorkspace workspace;
    workspace.id = in.uuid(QStringLiteral("id"), in.required(QStringLiteral("id")));
    workspace.name = in.string(QStringLiteral("name"), in.required(QStringLiteral("name")));
    if (const auto value = in.optional(QStringLiteral("lastOpened")))
        workspace.lastOpened = in.date(QStringLiteral("lastOpened"), *value);
    workspace.tabs = readTabs(in, QStringLiteral("tabs"));
    if (const auto value = in.optional(QStringLiteral("selectedTab")))
        workspace.selectedTab = in.uuid(QStringLiteral("selectedTab"), *value);
    if (const auto value = in.optional(QStringLiteral("pelorinBrandID")))
        workspace.pelorinBrandID = in.string(QStringLiteral("pelorinBrandID"), *value);
    if (const auto value = in.optional(QStringLiteral("identityLabel")))
        workspace.identityLabel = in.string(QStringLiteral("identityLabel"), *value);
    workspace.closedTabs = readTabs(in, QStringLiteral("closedTabs"));
    return workspace;
}

QJsonObject writeTab(const WorkspaceTab &tab)
{
    QJsonObject out{
        {QStringLiteral("id"), UUIDText::text(tab.id)},
        {QStringLiteral("title"), tab.title},
        {QStringLiteral("kind"), tab.kind},
    };
    if (tab.url)
        out.insert(QStringLiteral("url"), *tab.url);
    return out;
}

QJsonArray writeTabs(const QList<WorkspaceTab> &tabs)
{
    QJsonArray out;
    for (const WorkspaceTab &tab : tabs)
        out.append(writeTab(tab));
    return out;
}

QJsonObject writeWorkspace(const BrowserWorkspace &workspace)
{
    QJsonObject out{
        {QStringLiteral("id"), UUIDText::text(workspace.id)},
        {QStringLiteral("name"), workspace.name},
    };
    if (workspace.lastOpened) {
        const qint64 msecs = workspace.lastOpened->toMSecsSinceEpoch() - referenceEpochMSecs;
        out.insert(QStringLiteral("lastOpened"), static_cast<double>(msecs) / 1000.0);
    }
    if (!workspace.tabs.isEmpty())
        out.insert(QStringLiteral("tabs"), writeTabs(workspace.tabs));
    if (workspace.selectedTab)
        out.insert(QStringLiteral("selectedTab"), UUIDText::text(*workspace.selectedTab));
    if (workspace.pelorinBrandID)
        out.insert(QStringLiteral("pelorinBrandID"), *workspace.pelorinBrandID);
    if (workspace.identityLabel)
        out.insert(QStringLiteral("identityLabel"), *workspace.identityLabel);
    if (!workspace.closedTabs.isEmpty())
        out.insert(QStringLiteral("closedTabs"), writeTabs(workspace.closedTabs));
    return out;
}

} // namespace

const BrowserWorkspace &DesktopSettings::selected() const
{
    const BrowserWorkspace *found = workspace(selectedWorkspace);
    return found ? *found : workspaces.first();
}

BrowserWorkspace &DesktopSettings::selected()
{
    BrowserWorkspace *found = workspace(selectedWorkspace);
    return found ? *found : workspaces.first();
}

const BrowserWorkspace *DesktopSettings::workspace(const QUuid &id) const
{
    for (const BrowserWorkspace &candidate : workspaces) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

BrowserWorkspace *DesktopSettings::workspace(const QUuid &id)
{
    for (BrowserWorkspace &candidate : workspaces) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

DesktopSettings DesktopSettings::decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fail(localizedText(QStringLiteral("it isn’t valid JSON (%@)"), {parseError.errorString()}));
    if (!document.isObject())
        fail(localizedText(QStringLiteral("it doesn’t hold a JSON object")));

    const ObjectReader in(document.object(), QString());
    DesktopSettings settings;
    settings.version = in.integer(QStringLiteral("version"), in.required(QStringLiteral("version")));
    const QJsonArray workspaces = in.array(QStringLiteral("workspaces"), in.required(QStringLiteral("workspaces")));
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        const QString key = element(QStringLiteral("workspaces"), i);
        settings.workspaces.append(readWorkspace(in.object(key, workspaces.at(i))));
    }
    settings.selectedWorkspace =
        in.uuid(QStringLiteral("selectedWorkspace"), in.required(QStringLiteral("selectedWorkspace")));
    settings.lastPelorinURL =
        in.string(QStringLiteral("lastPelorinURL"), in.required(QStringLiteral("lastPelorinURL")));
    settings.lastSection = in.string(QStringLiteral("lastSection"), in.required(QStringLiteral("lastSection")));
    if (const auto value = in.optional(QStringLiteral("reportDays")))
        settings.reportDays = in.integer(QStringLiteral("reportDays"), *value);
    if (const auto value = in.optional(QStringLiteral("decisionDays")))
        settings.decisionDays = in.integer(QStringLiteral("decisionDays"), *value);
    if (const auto value = in.optional(QStringLiteral("selectedBrandID")))
        settings.selectedBrandID = in.string(QStringLiteral("selectedBrandID"), *value);
    return settings;
}

QByteArray DesktopSettings::encode() const
{
    QJsonArray workspaceList;
    for (const BrowserWorkspace &workspace : workspaces)
        workspaceList.append(writeWorkspace(workspace));
    // QJsonObject keeps its keys sorted, so the indented output is sorted too.
    QJsonObject out{
        {QStringLiteral("version"), version},
        {QStringLiteral("workspaces"), workspaceList},
        {QStringLiteral("selectedWorkspace"), UUIDText::text(selectedWorkspace)},
        {QStringLiteral("lastPelorinURL"), lastPelorinURL},
        {QStringLiteral("lastSection"), lastSection},
    };
    if (reportDays)
        out.insert(QStringLiteral("reportDays"), *reportDays);
    if (decisionDays)
        out.insert(QStringLiteral("decisionDays"), *decisionDays);
    if (selectedBrandID)
        out.insert(QStringLiteral("selectedBrandID"), *selectedBrandID);
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

} // namespace kivo
