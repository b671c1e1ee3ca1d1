#pragma once

// What the benchmarks that start the whole client share: the programs they measure as
// child processes, the desktop and the sign-in they hand them, and (SignedInClient.h)
// the sign that the client has shown its first figure.

#include "BenchPage.h"
#include "SignedInClient.h"
#include "support/XvfbDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <string>

namespace kivo::bench {

using namespace Qt::Literals::StringLiterals;

// A desktop of the benchmark's own, as users have one: an X server, a window manager and
// a tray host. False when one of them is missing or did not come up.
inline bool startDesktop(test::XvfbDisplay &display)
{
    return display.start(QSize(1920, 1080)) && display.startWindowManager() && !display.startTrayHost().isEmpty();
}

// A program built beside the benchmarks.
inline QString besideProgram(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The plain Qt page app the client is measured against.
inline QString plainPageProgram()
{
    return besideProgram(u"PlainPage"_s);
}

// The client's side of a launch or memory benchmark (client/ClientChild.cpp): the client's
// libraries only, as the plain page app has only its own.
inline QString clientChildProgram()
{
    return besideProgram(u"ClientChild"_s);
}

// A child's environment: home and XDG folders of its own under `root`, the session (for
// the plain page app as a cookie too), and the display when one is given, else none.
inline QProcessEnvironment childEnvironment(const QDir &root, const std::string &sessionToken,
                                            const test::XvfbDisplay *display = nullptr)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
        environment = display->environment(environment);
    } else {
        environment.remove(u"DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root.filePath(QString::fromLatin1(name).toLower());
        root.mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), folder);
    }
    environment.insert(QString::fromLatin1(sessionVariable), QString::fromStdString(sessionToken));
    environment.insert(u"KIVO_BENCH_ORIGIN"_s, QString::fromLatin1(build::webOrigin));
    environment.insert(u"KIVO_BENCH_COOKIE"_s,
                       QString::fromLatin1(test::StandInService::sessionCookie.data(),
                                           qsizetype(test::StandInService::sessionCookie.size()))
                           + u'=' + QString::fromStdString(sessionToken));
    return environment;
}

} // namespace kivo::bench
