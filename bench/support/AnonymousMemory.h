// How the memory benchmarks read a process's own memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace kivo::bench {

// Kilobytes of anonymous memory (Pss_Anon of smaps_rollup) of the process ("self" or a
// process id), or nothing.
inline std::optional<qint64> anonymousKiB(const QString &process = QString::fromLatin1("self"))
{
    using namespace Qt::Literals::StringLiterals;
    QFile rollup(u"/proc/%1/smaps_rollup"_s.arg(process));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss_Anon:"))
            return line.mid(9).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

} // namespace kivo::bench
