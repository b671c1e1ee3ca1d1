#pragma once

#include "shell/ShellSection.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace kivo {

// The Jump-to palette's rows and their ranking against typed text. Pure functions.
namespace QuickSwitcher {

// What choosing a row does: show a section, open a login workspace in Open in…, or
// switch the window's business.
struct Target
{
    enum class Kind { section, workspace, business };

    Kind kind = Kind::section;
    ShellSection section = ShellSection::home;
    QUuid workspace;
    QString business;

    static Target toSection(ShellSection section) { return {Kind::section, section, {}, {}}; }
    static Target toWorkspace(const QUuid &id) { return {Kind::workspace, ShellSection::home, id, {}}; }
    static Target toBusiness(const QString &id) { return {Kind::business, ShellSection::home, {}, id}; }

    bool operator==(const Target &) const = default;
};

struct Item
{
    // A kind prefix and the target's key: "section:home", "workspace:<UUID>", "business:<id>".
    QString id;
    QString title;
    QString subtitle;
    QString symbol;
    std::optional<QString> shortcut;
    Target target;

    bool operator==(const Item &) const = default;
};

using Named = std::pair<QUuid, QString>;
using NamedBusiness = std::pair<QString, QString>;

// The nine sections, then every workspace, then, only when there are two businesses or
// more, every business but the current one, each group in the order given.
QList<Item> items(const QList<Named> &workspaces, const QList<NamedBusiness> &businesses,
                  const std::optional<QString> &currentBusiness);

// The items that match the query, best tier first and in their given order within a
// tier; every item when the trimmed query is empty.
QList<Item> filter(const QList<Item> &items, const QString &query);

// The tier of one item for a trimmed, lower-cased, non-empty query: 0 the title starts
// with it, 1 a word of the title does, 2 the title holds it, 3 the subtitle holds it,
// 4 the title holds its characters in order; none when it does not match.
std::optional<int> score(const Item &item, const QString &query);

// The id the highlight moves to by `step`, wrapping at both ends; from no highlight (or
// one not shown) Down goes to the first item and Up to the last. None for an empty list.
std::optional<QString> move(const std::optional<QString> &selection, const QList<Item> &items, int step);

// What the palette says when nothing matches the query as typed.
QString noMatch(const QString &query);

} // namespace QuickSwitcher
} // namespace kivo
