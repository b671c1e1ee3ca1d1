#include "platform/AutostartLoginItem.h"

#include "platform/PrivateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
           + QLatin1String("/autostart/com.pelorin.desktop.desktop");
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
        case '\\': value += QLatin1String("\\\\"); break;
        case '\n': value += QLatin1String("\\n"); break;
        case '\t': value += QLatin1String("\\t"); break;
        case '\r': value += QLatin1String("\\r"); break;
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

LoginItem::Status AutostartLoginItem::status() const
{
    const QString program = programPath();
    if (program.isEmpty())
        return Status::notFound;
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    const QString content = QString::fromUtf8(file.readAll());
    // An entry for another copy of the program, or one the desktop hid, does not start us.
    if (entryValue(content, QLatin1String("Exec")) != execLine(program)
        || entryValue(content, QLatin1String("Hidden")) == QLatin1String("true"))
        return Status::notRegistered;
    return Status::enabled;
}

bool AutostartLoginItem::registerItem()
{
    const QString program = programPath();
    if (program.isEmpty())
        return false;
    const QString path = entryPath();
    const QString content = groupHeader + QLatin1String("\nType=Application\nName=Kivo Ads\nExec=") + execLine(program)
                            + QLatin1String("\nTerminal=false\n");
    return PrivateFiles::makeDirectory(QFileInfo(path).absolutePath())
           && PrivateFiles::writeAtomically(path, content.toUtf8());
}

bool AutostartLoginItem::unregisterItem()
{
    QFile file(entryPath());
    return !file.exists() || file.remove();
}

} // namespace kivo
