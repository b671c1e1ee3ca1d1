// The opener against real launchers: programs of the test's own standing in for xdg-open,
// and none at all.
#include "platform/ui/DesktopUrlOpener.h"

#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QDialog *shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == DesktopUrlOpener::noticeName() && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

class DesktopUrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void TearDown() override
    {
        while (QDialog *notice = shownNotice())
            notice->close();
        QApplication::processEvents();
    }

    // A launcher that writes its arguments, one a line, and ends with `status`.
    QString launcher(int status)
    {
        const QString path = folder.filePath(u"opener-%1"_s.arg(status));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1\"\nexit %2\n"_s
                       .arg(argumentsFile(), QString::number(status))
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString argumentsFile() const { return folder.filePath(u"arguments"_s); }

    QStringList arguments() const
    {
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir folder;
};

// A query a shell would read as commands.
const QUrl address(u"https://kivo.localhost/dashboard/goals?brand_id=b1;touch%20x&next=$(id)"_s);

TEST_F(DesktopUrlOpenerTest, ALauncherThatFailsShowsTheAddressOnOneLine)
{
    for (const bool fromAWindow : {true, false}) {
        SCOPED_TRACE(fromAWindow ? "from the window" : "from the tray");
        QWidget window;
        window.resize(600, 400);
        if (fromAWindow) {
            ASSERT_TRUE(test::activate(&window));
        }
        DesktopUrlOpener opener(launcher(3));
        EXPECT_TRUE(opener.open(address));
        // The failure comes with the launcher's end.
        ASSERT_TRUE(test::waitUntil([] { return shownNotice() != nullptr; }));
        EXPECT_EQ(arguments(), QStringList{address.toString(QUrl::FullyEncoded)});
        QDialog *notice = shownNotice();
        EXPECT_EQ(notice->parentWidget(), fromAWindow ? &window : nullptr);
        QStringList texts;
        for (const QLabel *label : notice->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(u"Couldn’t open the link"_s)) << texts.join(u" | "_s).toStdString();
        const auto fields = notice->findChildren<QLineEdit *>();
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(fields.at(0)->text(), address.toDisplayString());
        EXPECT_TRUE(fields.at(0)->isReadOnly());
        // Wide enough to read the whole address.
        EXPECT_GE(fields.at(0)->width(), fields.at(0)->fontMetrics().horizontalAdvance(address.toDisplayString()));
        notice->close();
        QApplication::processEvents();
    }
}

TEST_F(DesktopUrlOpenerTest, ALauncherThatSucceedsShowsNothingAndAMissingOneShowsTheNotice)
{
    DesktopUrlOpener opener(launcher(0));
    EXPECT_TRUE(opener.open(address));
    ASSERT_TRUE(test::waitUntil([this] { return !arguments().isEmpty(); }));
    // The launcher's process goes once it ended; no notice came with it.
    ASSERT_TRUE(test::waitUntil([] { return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(); }));
    EXPECT_EQ(shownNotice(), nullptr);

    DesktopUrlOpener missing(folder.filePath(u"no-such-opener"_s));
    EXPECT_FALSE(missing.open(address));
    ASSERT_NE(shownNotice(), nullptr);
}

} // namespace
