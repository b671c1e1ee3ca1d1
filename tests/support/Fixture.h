#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kivo::test {

// A recorded answer of the service, from tests/fixtures/<folder>/<name>; a missing file
// fails the test that asked for it.
inline QByteArray fixture(const QString &folder, const QString &name)
{
    QFile file(QString::fromUtf8(KIVO_FIXTURES_DIR "/") + folder + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << (folder + u'/' + name).toStdString();
    return file.readAll();
}

} // namespace kivo::test
