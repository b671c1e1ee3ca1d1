#pragma once

#include "support/ScreenReaderDesktop.h"
#include "support/WaitUntil.h"

#include "StandInService.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// The built program on a desktop of the test's own with a screen reader, against the
// stand-in, its data in a folder of the test's.
class ScreenReaderFixture : public ::testing::Test
{
protected:
    explicit ScreenReaderFixture(ScreenReader::Reading reading = ScreenReader::Reading::everything) : m_reading(reading)
    {}

    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        if (const QString missing = desktop.start(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    QString dataFolder() const { return folder.filePath(u"data"_s); }

    // The program with the toolkit's bridge forced on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), or
    // started as a screen reader runs on the desktop, until its tree is in the registry.
    void launchProgram(bool forcedOn)
    {
        QProcessEnvironment environment;
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, dataFolder());
        if (forcedOn)
            environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        else
            ASSERT_TRUE(desktop.bus().setScreenReaderEnabled(true));
        ASSERT_TRUE(desktop.launch(QString::fromUtf8(KIVO_PROGRAM), environment))
            << "the program never put its tree in the registry: " << desktop.output().toStdString();
    }

    QList<AccessibleNode> readAll()
    {
        const auto nodes = desktop.read(m_reading);
        EXPECT_TRUE(nodes.has_value()) << desktop.reader().error().toStdString() << "\n"
                                       << desktop.output().toStdString();
        return nodes.value_or(QList<AccessibleNode>());
    }

    // The first node the test asks for, read until it is in the tree.
    std::optional<AccessibleNode> waitFor(const std::function<bool(const AccessibleNode &)> &wanted,
                                          int milliseconds = 60000)
    {
        std::optional<AccessibleNode> found;
        waitUntil(
            [&] {
                if (const auto nodes = desktop.read(m_reading)) {
                    const auto at = std::find_if(nodes->cbegin(), nodes->cend(), wanted);
                    if (at != nodes->cend())
                        found = *at;
                }
                return found.has_value() || !desktop.running();
            },
            milliseconds);
        return found;
    }

    StandInService service;
    ScreenReaderDesktop desktop;
    QTemporaryDir folder;

private:
    const ScreenReader::Reading m_reading;
};

} // namespace kivo::test
