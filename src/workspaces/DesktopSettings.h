#pragma once

#include "workspaces/BrowserWorkspace.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The content of "desktop.json": the login workspaces and the window's remembered choices.
struct DesktopSettings
{
    static constexpr int currentVersion = 1;

    int version = currentVersion;
    QList<BrowserWorkspace> workspaces;
    QUuid selectedWorkspace;
    QString lastPelorinURL; // the store fills in the dashboard address at first run
    QString lastSection = u"Workspaces"_s;
    std::optional<int> reportDays;
    std::optional<int> decisionDays;
    std::optional<QString> selectedBrandID;

    // The workspace named by `selectedWorkspace`, else the first one; there is always one
    // once the store has opened.
    const BrowserWorkspace &selected() const;
    BrowserWorkspace &selected();

    const BrowserWorkspace *workspace(const QUuid &id) const;
    BrowserWorkspace *workspace(const QUuid &id);

    // Reads the file's bytes; every required key must be there with its JSON type, or a
    // DesktopStoreError of kind cannotDecode is thrown. Values are not checked here.
    static DesktopSettings decode(const QByteArray &json);
    // Indented JSON with sorted keys; empty optional keys are left out.
    QByteArray encode() const;

    bool operator==(const DesktopSettings &) const = default;
};

} // namespace kivo
