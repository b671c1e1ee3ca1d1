#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

#include <optional>

class QScreen;
class QWidget;

namespace kivo {

// Keeps a sheet inside the available area of its screen, as the window keeps itself. A
// sheet of a designed size gets that size where the screen has the room for it and its
// title bar, and is smaller where it has not; any other sheet keeps the size its content
// asks for, never more than that room (its body scrolls, see `SheetScroll`). The first fit
// takes the frame of the window the sheet belongs to, which the same window manager draws
// alike; once the sheet is framed itself it fits again with its own frame, again on
// another screen, and is moved back inside whenever it grows past the screen's edge.
class SheetFit : public QObject
{
public:
    // Fits `sheet` now and from then on; the fit lives as long as the sheet.
    static void attach(QWidget &sheet, std::optional<QSize> designed = std::nullopt);
    // Fits every sheet and dialog `window` opens, as each first shows, but for those
    // fitted already.
    static void watch(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetFit(QWidget &sheet, std::optional<QSize> designed);
    void follow();
    bool inside() const;
    // The size for the sheet's screen and, with `place`, the position made to fit it.
    void fit(const QScreen *screen, bool place);

    QWidget &m_sheet;
    const std::optional<QSize> m_designed;
    QMargins m_frame;
    const QScreen *m_screen = nullptr;
};

} // namespace kivo
