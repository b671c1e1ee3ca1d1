#include "BuildSettings.h"
#include "app/ui/KivoApplication.h"
#include "kit/ui/AccessibleScrollArea.h"
#include "kit/ui/Theme.h"
#include "platform/QuitSignals.h"
#include "platform/WindowSystem.h"
#include "platform/ui/AssistiveTechnology.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

static void loadResources()
{
    Q_INIT_RESOURCE(app);
}

int main(int argc, char *argv[])
{
    // The X11 client takes the launcher's startup id out of the environment as it starts.
    const QByteArray startupID = qgetenv("DESKTOP_STARTUP_ID");
    const QByteArray activationToken = qgetenv("XDG_ACTIVATION_TOKEN");

    // Names first: they form the browser stores' paths, and no store may exist before.
    QApplication::setApplicationName(u"kivo-ads"_s);
    QApplication::setApplicationDisplayName(u"Kivo Ads"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(kivo::build::version));
    QApplication::setDesktopFileName(u"com.pelorin.desktop"_s);
    // The window system is named on the command line Qt reads, not in the environment
    // that the programs we start (the browser) inherit.
    QByteArray platform = kivo::WindowSystem::chosenPlatform(QProcessEnvironment::systemEnvironment());
    QByteArray platformOption = "-platform";
    std::vector<char *> arguments(argv, argv + argc);
    if (!platform.isEmpty())
        arguments.insert(arguments.begin() + std::min(argc, 1), {platformOption.data(), platform.data()});
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    loadResources();
    kivo::applyTheme(app);
    QApplication::setWindowIcon(QIcon(u":/app/com.pelorin.desktop.svg"_s));

    kivo::QuitSignals quitSignals;
    kivo::AssistiveTechnology::prepareBrowserEngine();
    kivo::AccessibleScrollArea::install();
    // Outlives every page the delegate makes; goes before the application object.
    kivo::WorkspaceStorage storage;

    int status = 0;
    {
        kivo::KivoApplication::Options options = kivo::KivoApplication::standardOptions();
        options.startupID = startupID;
        options.activationToken = activationToken;
        options.storage = &storage;
        kivo::KivoApplication delegate(options);
        const std::optional<int> early = delegate.launch();
        if (early) {
            status = *early;
        } else {
            quitSignals.eventLoopStarting();
            status = app.exec();
        }
    }
    return status;
}
