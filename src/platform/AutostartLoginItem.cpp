#include "platform/AutostartLoginItem.h"

#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QLatin1String groupHeader("[Desktop Entry]");
// Far beyond any entry a desktop or a user writes; what is larger is not one.
constexpr qint64 longestEntry = 1024 * 1024;

// The value of a key in the [Desktop Entry] group, as written (still escaped).
std::optional<QString> entryValue(const QString &content, QLatin1String key)
{
    bool inGroup = false;
    const auto lines = content.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == groupHeader;
            continue;
        }
        if (!inGroup)
            continue;
        const auto equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && QStringView(line).left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

AutostartLoginItem::AutostartLoginItem(QString entryPath, QString programPath)
    : m_entryPath(std::move(entryPath)), m_programPath(std::move(programPath))
{}

QString AutostartLoginItem::standardEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + "/autostart/com.pelorin.desktop.desktop"_L1;
}

QString AutostartLoginItem::execLine(const QString &programPath)
{
    // Inside double quotes, ", `, $ and \ take a backslash; % is a field code and is doubled.
    QString quoted;
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // The key file reads its string escapes before the quoting, so they are added last.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += "\\\\"_L1; break;
        case '\n': value += "\\n"_L1; break;
        case '\t': value += "\\t"_L1; break;
        case '\r': value += "\\r"_L1; break;
        default: value += c;
        }
    }
    return value;
}

QString AutostartLoginItem::entryPath() const
{
    return m_entryPath.isEmpty() ? standardEntryPath() : m_entryPath;
}

QString AutostartLoginItem::programPath() const
{
    return m_programPath.isEmpty() ? QCoreApplication::applicationFilePath() : m_programPath;
}

std::optional<QString> AutostartLoginItem::read() const
{
    // Read at every launch: a pipe or a device in the entry's place must neither hold the
    // start up nor fill the memory. What cannot be read as an entry is none of ours.
    const auto bytes = SettingsFile::read(entryPath(), longestEntry);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

QByteArray AutostartLoginItem::content(const QString &programPath)
{
    return (groupHeader + u"\nType=Application\nName=Kivo Ads\nExec="_s + execLine(programPath)
            + u"\nTerminal=false\n"_s)
        .toUtf8();
}

bool AutostartLoginItem::turnedOffByUser(const QString &content)
{
    // The desktops' own ways of keeping an autostart entry from starting: the standard
    // key, and the one GNOME's startup settings write. GLib and KDE still take the old
    // spellings 1 and 0 for true and false.
    const auto hidden = entryValue(content, "Hidden"_L1);
    const auto enabled = entryValue(content, "X-GNOME-Autostart-enabled"_L1);
    return hidden == u"true"_s || hidden == u"1"_s || enabled == u"false"_s || enabled == u"0"_s;
}

LoginItem::Status AutostartLoginItem::status() const
{
    const QString program = programPath();
    if (program.isEmpty())
        return Status::notFound;
    const auto content = read();
    if (!content)
        return Status::notRegistered;
    if (turnedOffByUser(*content))
        return Status::requiresApproval;
    // An entry for another copy of the program does not start us.
    if (entryValue(*content, "Exec"_L1) != execLine(program))
        return Status::notRegistered;
    return Status::enabled;
}

bool AutostartLoginItem::registerItem()
{
    const QString program = programPath();
    if (program.isEmpty())
        return false;
    const auto existing = read();
    // What the user turned off in the desktop's settings stays off until they turn it
    // on there; an entry as we would write it is left alone.
    if (existing && (turnedOffByUser(*existing) || existing->toUtf8() == content(program)))
        return true;
    const QString path = entryPath();
    // Something there that is no entry (a pipe, a device, a huge file) is kept aside, not lost.
    struct stat info = {};
    if (!existing && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISLNK(info.st_mode)
        && !PrivateFiles::setAside(path))
        return false;
    // The entry is ours: a link in its place is replaced, never written through.
    return PrivateFiles::makeDirectory(QFileInfo(path).absolutePath())
           && PrivateFiles::writeAtomically(path, content(program), nullptr, PrivateFiles::Links::replace);
}

bool AutostartLoginItem::unregisterItem()
{
    // An entry the user turned off is theirs, and it is what keeps a system-wide entry of
    // the same name from starting the program.
    if (const auto existing = read(); existing && turnedOffByUser(*existing))
        return true;
    QFile file(entryPath());
    return !file.exists() || file.remove();
}

} // namespace kivo
