/*
 * Shrinks a window to the room a screen leaves inside the frame, then moves it there. The other
 * functions all cap their size with room, and centred leaves the final position to fit.
 */
#include "app/WindowFit.h"

#include <algorithm>

namespace kivo::WindowFit {

QSize room(const QMargins &frame, const QRect &available)
{
    // At least 1 by 1, so a frame wider than the screen gives no empty or negative size.
    return QSize(std::max(1, available.width() - frame.left() - frame.right()),
                 std::max(1, available.height() - frame.top() - frame.bottom()));
}

QSize minimum(QSize designed, const QMargins &frame, const QRect &available)
{
    return designed.boundedTo(room(frame, available));
}

QRect fit(const QRect &wanted, const QMargins &frame, const QRect &available)
{
    const QSize size = wanted.size().boundedTo(room(frame, available));
    // The frame's top-left corner may go no further than where the whole window still fits.
    const int left = available.left() + frame.left();
    const int top = available.top() + frame.top();
    // Built from width(), as QRect::right() is one less than left plus width. On a 1920 wide area
    // from 0, unframed, a 1280 wide window gets 640, so a wanted x of 900 becomes 640.
    const int right = available.left() + available.width() - frame.right() - size.width();
    const int bottom = available.top() + available.height() - frame.bottom() - size.height();
    // std::clamp needs its low bound not above the high one; where they cross, the top-left limit
    // wins.
    return QRect(
        QPoint(std::clamp(wanted.x(), left, std::max(left, right)), std::clamp(wanted.y(), top, std::max(top, bottom))),
        size);
}

QRect centred(QSize size, const QMargins &frame, const QRect &available)
{
    const QSize fitted = size.boundedTo(room(frame, available));
    const QRect inner = available.marginsRemoved(frame);
    QRect placed(QPoint(), fitted);
    placed.moveCenter(inner.center());
    return fit(placed, frame, available);
}

} // namespace kivo::WindowFit
