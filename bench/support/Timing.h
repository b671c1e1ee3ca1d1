// What every page benchmark and the plain page app time and write into their scripts alike.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <chrono>

namespace kivo::bench {

// Milliseconds on the monotonic clock, comparable across the processes of one machine.
inline double monotonicMs()
{
    return double(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count())
           / 1e6;
}

// A value as a JavaScript literal for a script: JSON, never pasted text.
inline QString jsonLiteral(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace kivo::bench
