#pragma once

#include "kit/ViewJSON.h"

#include <QFile>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <ostream>

// Readable texts in the failure messages of the ledger's tests.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kivo::test {

// A recorded answer of the ledger's backend, as bytes.
inline QByteArray ledgerFixture(const QString &name)
{
    QFile file(QString::fromUtf8(KIVO_FIXTURES_DIR "/ledger/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        return {};
    }
    return file.readAll();
}

// JSON text as the store hands it to the decoders: parsed with fragments allowed,
// undefined when it is no JSON.
inline QJsonValue json(const QByteArray &text)
{
    return parseJSON(text, true).value_or(QJsonValue(QJsonValue::Undefined));
}

} // namespace kivo::test
