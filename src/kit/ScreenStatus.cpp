/*
 * Derives a screen's status from its store's state, then what to draw from that status and whether
 * a snapshot exists.
 */
#include "kit/ScreenStatus.h"

namespace kivo {

ScreenStatus ScreenStatus::of(bool hasSnapshot, const std::optional<QString> &problem, bool loading)
{
    if (problem)
        return hasSnapshot ? stale(*problem) : failed(*problem);
    // A reload over an existing snapshot stays ready, so loading matters only while there is none.
    if (hasSnapshot)
        return ready();
    return loading ? firstLoad() : idle();
}

ScreenStatus::Layout ScreenStatus::layout(bool hasSnapshot) const
{
    Layout layout;
    layout.banner = kind == Kind::stale;
    if (hasSnapshot)
        layout.body = Body::content;
    else if (kind == Kind::failed)
        layout.body = Body::failureNotice;
    else
        layout.body = Body::progress;
    return layout;
}

bool ScreenStatus::operator==(const ScreenStatus &other) const
{
    if (kind != other.kind)
        return false;
    return (kind != Kind::stale && kind != Kind::failed) || reason == other.reason;
}

} // namespace kivo
