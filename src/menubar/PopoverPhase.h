#pragma once

#include <QString>

namespace kivo {

// The popover's state as its view and the tray item's title see it.
struct PopoverPhase
{
    enum class Kind { stale, failed, signedOut, noBusiness, idle, firstLoad, ready };

    Kind kind = Kind::idle;
    // The failure sentence of `stale` and `failed`; empty otherwise.
    QString sentence;

    static PopoverPhase stale(QString sentence) { return {Kind::stale, std::move(sentence)}; }
    static PopoverPhase failed(QString sentence) { return {Kind::failed, std::move(sentence)}; }
    static PopoverPhase of(Kind kind) { return {kind, {}}; }

    bool operator==(const PopoverPhase &) const = default;
};

} // namespace kivo
