#include "platform/AutostartLoginItem.h"

#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QLatin1String groupHeader("[Desktop Entry]");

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
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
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
    // key, and the one GNOME's startup settings write.
    return entryValue(content, "Hidden"_L1) == u"true"_s
           || entryValue(content, "X-GNOME-Autostart-enabled"_L1) == u"false"_s;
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
    // The entry is ours: a link in its place is replaced, never written through.
    return PrivateFiles::makeDirectory(QFileInfo(path).absolutePath())
           && PrivateFiles::writeAtomically(path, content(program), nullptr, PrivateFiles::Links::replace);
}

bool AutostartLoginItem::unregisterItem()
{
    QFile file(entryPath());
    return !file.exists() || file.remove();
}

} // namespace kivo
