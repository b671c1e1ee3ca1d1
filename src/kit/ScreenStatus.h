#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The load state of a data screen.
struct ScreenStatus
{
    enum class Kind {
        stale,     // the last load failed; an older snapshot is still shown
        failed,    // the last load failed and there is no snapshot
        idle,      // nothing loaded, nothing loading
        firstLoad, // the first load runs, no snapshot yet
        ready,     // a snapshot is shown and the last load did not fail
    };

    // What a screen shows for a status, beside its snapshot or without one.
    enum class Body { content, failureNotice, progress };
    struct Layout
    {
        bool banner = false;
        Body body = Body::progress;
        bool operator==(const Layout &) const = default;
    };

    Kind kind = Kind::idle;
    // The failure sentence of stale and failed; empty for the others.
    QString reason;

    static ScreenStatus stale(const QString &reason) { return {Kind::stale, reason}; }
    static ScreenStatus failed(const QString &reason) { return {Kind::failed, reason}; }
    static ScreenStatus idle() { return {Kind::idle, {}}; }
    static ScreenStatus firstLoad() { return {Kind::firstLoad, {}}; }
    static ScreenStatus ready() { return {Kind::ready, {}}; }

    // A store's state as a status: a failure sentence wins over a running load.
    static ScreenStatus of(bool hasSnapshot, const std::optional<QString> &problem, bool loading);

    // A stale banner above, then the snapshot whatever the status, else the failure
    // notice for failed, else progress.
    Layout layout(bool hasSnapshot) const;

    // Reasons count only for stale and failed.
    bool operator==(const ScreenStatus &other) const;
};

} // namespace kivo
