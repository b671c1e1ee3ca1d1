#pragma once

// What the benchmarks that start the whole client share: the sign-in they hand their child
// processes and the sign that the client has shown its first figure.

#include "BenchPage.h"
#include "menubar/ui/MenuBarTray.h"
#include "platform/ui/TrayStatusItem.h"
#include "support/XvfbDisplay.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <string>

namespace kivo::bench {

using namespace Qt::Literals::StringLiterals;

// The variable through which a benchmark hands its children the stand-in's session.
inline const char *const sessionVariable = "KIVO_BENCH_SESSION";

// The session saved by an earlier run, in the account's browser store.
inline void saveSession(WorkspaceStorage &storage)
{
    bench::saveSession(storage.persistent(WorkspaceStorage::pelorinAccountID()), qgetenv(sessionVariable));
}

// The figure in the tray's tooltip, once there is one: after the label ("Kivo Ads: ₹4.8L")
// or with its period ("Kivo Ads · Shop · today ₹4.8L · 2 unread alerts").
inline bool showsFigure(MenuBarTray *menuBar)
{
    auto *tray = menuBar ? dynamic_cast<TrayStatusItem *>(&menuBar->statusItem()) : nullptr;
    if (!tray)
        return false;
    static const QRegularExpression figure(u"(: |\u00B7 (today|yesterday|last \\d+ days) )[^\u00B7\\d]*\\d"_s);
    return tray->toolTip().contains(figure);
}

// A desktop of the benchmark's own, as users have one: an X server, a window manager and
// a tray host. False when one of them is missing or did not come up.
inline bool startDesktop(test::XvfbDisplay &display)
{
    return display.start(QSize(1920, 1080)) && display.startWindowManager() && !display.startTrayHost().isEmpty();
}

// The plain Qt page app the client is measured against, built beside the benchmarks.
inline QString plainPageProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"PlainPage"_s);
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
