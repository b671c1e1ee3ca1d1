#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QScreen;
class QWidget;

namespace kivo {

// Keeps a sheet of a designed size inside the available area of its screen, as the
// window keeps itself: the designed size where the screen has the room for it and its
// title bar, smaller where it has not, never larger. The first fit takes the frame of the
// window the sheet belongs to, which the same window manager draws alike; once the sheet
// is framed itself it fits again with its own frame, and again on another screen.
class SheetFit : public QObject
{
public:
    // Fits `sheet` now and from then on; the fit lives as long as the sheet.
    static void attach(QWidget &sheet, QSize designed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetFit(QWidget &sheet, QSize designed);
    void follow();
    // The size for the sheet's screen and, with `place`, the position made to fit it.
    void fit(const QScreen *screen, bool place);

    QWidget &m_sheet;
    const QSize m_designed;
    QMargins m_frame;
    const QScreen *m_screen = nullptr;
};

} // namespace kivo
