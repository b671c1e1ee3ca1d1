/*
 * Turns the desktop settings into JSON bytes and back, and looks workspaces up by id. Decoding
 * walks the document from the root down, giving each nested object a reader that knows its own
 * path, so the first bad value ends the whole decode with an error naming its place. Encoding
 * mirrors that walk with the same key names, and leaves out what the reading side takes as absent,
 * so a key changed in one half must change in the other. Decoding checks only presence and type:
 * the version, repeated ids and a selection that names nothing are dealt with by DesktopStore
 * afterwards.
 */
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

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Dates in the file count seconds from 1 January 2001, 00:00:00 UTC.
constexpr qint64 referenceEpochMSecs = 978307200000LL;
// Far beyond any real date, and small enough that milliseconds fit in 64 bits.
constexpr double largestDateSeconds = 1e14;

// The detail is a clause without a full stop, because DesktopStoreError::description places it
// after “because” and ends the sentence itself. The file's path is not known here;
// DesktopStore::open catches the error and throws it again with the path.
[[noreturn]] void fail(const QString &detail)
{
    throw DesktopStoreError(DesktopStoreError::Kind::cannotDecode, detail);
}

// Reads one JSON object, naming each value by its path so a failure says where it is.
class ObjectReader
{
public:
    ObjectReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

    // A null counts as missing here too, so the message speaks of a missing key and not of a wrong
    // type.
    QJsonValue required(const QString &key) const
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            fail(localizedText(u"“%@” is missing"_s, {name(key)}));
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
            wrong(key, u"text"_s);
        return value.toString();
    }

    int integer(const QString &key, const QJsonValue &value) const
    {
        const double number = value.toDouble();
        if (!value.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            wrong(key, u"a whole number"_s);
        return static_cast<int>(number);
    }

    QUuid uuid(const QString &key, const QJsonValue &value) const
    {
        const std::optional<QUuid> id = value.isString() ? UUIDText::parse(value.toString()) : std::nullopt;
        // The dereference below relies on `wrong` never returning.
        if (!id)
            wrong(key, u"a UUID"_s);
        return *id;
    }

    QDateTime date(const QString &key, const QJsonValue &value) const
    {
        // The limit is tested before the conversion: 1e14 seconds become 1e17 milliseconds, well
        // within 64 bits, while a larger value could overflow. Rounding to the nearest
        // millisecond, not cutting off, brings back the value that was written although most
        // decimal fractions have no exact double: 1.5 gives 978307201500.
        const double seconds = value.toDouble();
        if (!value.isDouble() || !std::isfinite(seconds) || std::abs(seconds) > largestDateSeconds)
            wrong(key, u"a date"_s);
        return QDateTime::fromMSecsSinceEpoch(referenceEpochMSecs + std::llround(seconds * 1000.0), Qt::UTC);
    }

    QJsonArray array(const QString &key, const QJsonValue &value) const
    {
        if (!value.isArray())
            wrong(key, u"a list"_s);
        return value.toArray();
    }

    // The nested reader takes the full name as its path, so errors inside it carry the whole way
    // down, such as “workspaces[0].tabs[2].id”.
    ObjectReader object(const QString &key, const QJsonValue &value) const
    {
        if (!value.isObject())
            wrong(key, u"an object"_s);
        return ObjectReader(value.toObject(), name(key));
    }

    QString name(const QString &key) const { return m_path.isEmpty() ? key : m_path + u'.' + key; }

private:
    [[noreturn]] void wrong(const QString &key, const QString &expected) const
    {
        fail(localizedText(u"“%@” is not %@"_s, {name(key), localizedText(expected)}));
    }

    QJsonObject m_object;
    QString m_path;
};

// Only a label for messages, never a key to look up: "tabs" and 2 give “tabs[2]”.
QString element(const QString &key, qsizetype index)
{
    return key + u'[' + QString::number(index) + u']';
}

// The kind is kept as whatever text the file holds; an unfamiliar one is no error here.
WorkspaceTab readTab(const ObjectReader &in)
{
    WorkspaceTab tab;
    tab.id = in.uuid(u"id"_s, in.required(u"id"_s));
    tab.title = in.string(u"title"_s, in.required(u"title"_s));
    tab.kind = in.string(u"kind"_s, in.required(u"kind"_s));
    if (const auto url = in.optional(u"url"_s))
        tab.url = in.string(u"url"_s, *url);
    return tab;
}

// A missing or null list reads as empty, which is how writeWorkspace stores an empty one. A single
// bad tab throws and so refuses the whole file.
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
    workspace.id = in.uuid(u"id"_s, in.required(u"id"_s));
    workspace.name = in.string(u"name"_s, in.required(u"name"_s));
    if (const auto value = in.optional(u"lastOpened"_s))
        workspace.lastOpened = in.date(u"lastOpened"_s, *value);
    workspace.tabs = readTabs(in, u"tabs"_s);
    // The id is not compared with the tabs just read, so it may name a tab that isn't in the list.
    if (const auto value = in.optional(u"selectedTab"_s))
        workspace.selectedTab = in.uuid(u"selectedTab"_s, *value);
    if (const auto value = in.optional(u"pelorinBrandID"_s))
        workspace.pelorinBrandID = in.string(u"pelorinBrandID"_s, *value);
    if (const auto value = in.optional(u"identityLabel"_s))
        workspace.identityLabel = in.string(u"identityLabel"_s, *value);
    workspace.closedTabs = readTabs(in, u"closedTabs"_s);
    return workspace;
}

QJsonObject writeTab(const WorkspaceTab &tab)
{
    QJsonObject out{
        {u"id"_s, UUIDText::text(tab.id)},
        {u"title"_s, tab.title},
        {u"kind"_s, tab.kind},
    };
    // The test is for presence, not content: an empty address is written and comes back as an
    // empty one, not as none.
    if (tab.url)
        out.insert(u"url"_s, *tab.url);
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
        {u"id"_s, UUIDText::text(workspace.id)},
        {u"name"_s, workspace.name},
    };
    if (workspace.lastOpened) {
        // The reverse of ObjectReader::date. Dividing by 1000.0 keeps the milliseconds as a
        // fraction, so 1500 ms after the reference date is written as 1.5; earlier dates come out
        // negative.
        const qint64 msecs = workspace.lastOpened->toMSecsSinceEpoch() - referenceEpochMSecs;
        out.insert(u"lastOpened"_s, static_cast<double>(msecs) / 1000.0);
    }
    if (!workspace.tabs.isEmpty())
        out.insert(u"tabs"_s, writeTabs(workspace.tabs));
    if (workspace.selectedTab)
        out.insert(u"selectedTab"_s, UUIDText::text(*workspace.selectedTab));
    if (workspace.pelorinBrandID)
        out.insert(u"pelorinBrandID"_s, *workspace.pelorinBrandID);
    if (workspace.identityLabel)
        out.insert(u"identityLabel"_s, *workspace.identityLabel);
    if (!workspace.closedTabs.isEmpty())
        out.insert(u"closedTabs"_s, writeTabs(workspace.closedTabs));
    return out;
}

} // namespace

// Needs at least one workspace, since first() on an empty list is not allowed; DesktopStore
// refuses a file without any.
const BrowserWorkspace &DesktopSettings::selected() const
{
    const BrowserWorkspace *found = workspace(selectedWorkspace);
    return found ? *found : workspaces.first();
}

// The reference points into the list, so don't hold it across a change to the list itself, such as
// the append in DesktopStore::add.
BrowserWorkspace &DesktopSettings::selected()
{
    BrowserWorkspace *found = workspace(selectedWorkspace);
    return found ? *found : workspaces.first();
}

// The first match wins; ids are unique once DesktopStore has accepted the file. The pointer is
// only good until the list changes.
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
    // Iterating the non-const list first detaches it from any copy sharing its data, so a change
    // through the returned pointer stays in this object.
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
        fail(localizedText(u"it isn’t valid JSON (%@)"_s, {parseError.errorString()}));
    if (!document.isObject())
        fail(localizedText(u"it doesn’t hold a JSON object"_s));

    // The root has an empty path, so its keys are named bare, as in “version”.
    const ObjectReader in(document.object(), QString());
    DesktopSettings settings;
    // Any int passes here; DesktopStore compares it with currentVersion after the whole file has
    // been decoded. Keys not read in this function or its helpers are ignored, and the next save
    // drops them.
    settings.version = in.integer(u"version"_s, in.required(u"version"_s));
    const QJsonArray workspaces = in.array(u"workspaces"_s, in.required(u"workspaces"_s));
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        const QString key = element(u"workspaces"_s, i);
        settings.workspaces.append(readWorkspace(in.object(key, workspaces.at(i))));
    }
    settings.selectedWorkspace = in.uuid(u"selectedWorkspace"_s, in.required(u"selectedWorkspace"_s));
    settings.lastPelorinURL = in.string(u"lastPelorinURL"_s, in.required(u"lastPelorinURL"_s));
    settings.lastSection = in.string(u"lastSection"_s, in.required(u"lastSection"_s));
    if (const auto value = in.optional(u"reportDays"_s))
        settings.reportDays = in.integer(u"reportDays"_s, *value);
    if (const auto value = in.optional(u"decisionDays"_s))
        settings.decisionDays = in.integer(u"decisionDays"_s, *value);
    if (const auto value = in.optional(u"selectedBrandID"_s))
        settings.selectedBrandID = in.string(u"selectedBrandID"_s, *value);
    return settings;
}

// Equal settings must give equal bytes: DesktopStore compares this output with what it last wrote
// and skips the write when they match.
QByteArray DesktopSettings::encode() const
{
    QJsonArray workspaceList;
    for (const BrowserWorkspace &workspace : workspaces)
        workspaceList.append(writeWorkspace(workspace));
    // QJsonObject keeps its keys sorted, so the indented output is sorted too.
    QJsonObject out{
        {u"version"_s, version},
        {u"workspaces"_s, workspaceList},
        {u"selectedWorkspace"_s, UUIDText::text(selectedWorkspace)},
        {u"lastPelorinURL"_s, lastPelorinURL},
        {u"lastSection"_s, lastSection},
    };
    if (reportDays)
        out.insert(u"reportDays"_s, *reportDays);
    if (decisionDays)
        out.insert(u"decisionDays"_s, *decisionDays);
    if (selectedBrandID)
        out.insert(u"selectedBrandID"_s, *selectedBrandID);
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

} // namespace kivo
