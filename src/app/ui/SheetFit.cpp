/*
 * Two event filters do the work. One sits on the application and waits for a dialog of the given
 * window to show, then attaches a fit to it. The other sits on the sheet and runs the fit again as
 * its events report a new frame, another screen or a size that no longer lies inside. The frame
 * margins and the screen of the last fit are kept, and comparing against them decides whether
 * anything has to be done.
 */
#include "app/ui/SheetFit.h"

#include "app/WindowFit.h"
#include "platform/ui/PlatformWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace kivo {

namespace {

// The border on each side, as the gap between the outer and the inner rectangle: outer left 100
// and inner left 104 give 4. All four are zero while the window has no frame.
QMargins frameOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Set on a sheet that is fitted already.
const char *const fittedProperty = "kivoSheetFitted";

// Fits each dialog of its window as it first shows.
class SheetWatch : public QObject
{
public:
    // The filter goes on the application because the dialogs do not exist yet. As a child of the
    // window it goes when the window does.
    explicit SheetWatch(QWidget &window) : QObject(&window), m_window(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (!dialog || !dialog->parentWidget() || dialog->parentWidget()->window() != &m_window
            || dialog->property(fittedProperty).toBool())
            return false;
        // This runs before the dialog handles its own show event, so the size is bounded by then.
        SheetFit::attach(*dialog);
        return false;
    }

private:
    QWidget &m_window;
};

} // namespace

SheetFit::SheetFit(QWidget &sheet, std::optional<QSize> designed)
    : QObject(&sheet), m_sheet(sheet), m_designed(designed)
{}

void SheetFit::watch(QWidget &window)
{
    new SheetWatch(window);
}

void SheetFit::attach(QWidget &sheet, std::optional<QSize> designed)
{
    auto *fit = new SheetFit(sheet, designed);
    // Marks sheets attached directly too, so that a watch on the window does not add a second fit
    // to them.
    sheet.setProperty(fittedProperty, true);
    sheet.installEventFilter(fit);
    const QWidget *owner = sheet.parentWidget() ? sheet.parentWidget()->window() : nullptr;
    if (owner && owner->isVisible())
        fit->m_frame = frameOf(*owner);
    // Only the size is set here; the position is left alone until the sheet has a frame of its
    // own.
    fit->fit(owner ? owner->screen() : sheet.screen(), false);
}

bool SheetFit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    // Some window managers report the frame only by the time they hand over the focus.
    case QEvent::ActivationChange: follow(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void SheetFit::follow()
{
    if (!m_sheet.isVisible())
        return;
    const QMargins frame = frameOf(m_sheet);
    const QScreen *screen = m_sheet.screen();
    // Until the window manager frames the sheet, the estimate stands.
    if (frame != m_frame && !frame.isNull()) {
        // Stored before fitting: the fit moves and resizes the sheet, which leads back here, and
        // the new frame must then count as known.
        m_frame = frame;
        fit(screen, true);
    } else if (screen != m_screen) {
        fit(screen, false);
    } else if (!inside()) {
        // A sheet that grew (a review opened in it) moves back inside.
        fit(screen, true);
    }
}

bool SheetFit::inside() const
{
    // With no screen or no frame to measure by, the sheet counts as inside and is not moved.
    if (!m_screen || m_frame.isNull())
        return true;
    return PlatformWindows::availableGeometry(*m_screen).contains(m_sheet.geometry().marginsAdded(m_frame));
}

void SheetFit::fit(const QScreen *screen, bool place)
{
    m_screen = screen;
    if (!screen)
        return;
    const QRect available = PlatformWindows::availableGeometry(*screen);
    if (m_designed) {
        const QSize size = WindowFit::minimum(*m_designed, m_frame, available);
        if (size != m_sheet.size() || m_sheet.minimumSize() != size || m_sheet.maximumSize() != size)
            m_sheet.setFixedSize(size);
    } else {
        // A fixed width stays; the room bounds the rest.
        const QSize room = WindowFit::room(m_frame, available);
        // With room for 900 by 700, a sheet fixed at 480 wide is bound to 480 by 700, a free one
        // to 900 by 700. Taking the room's width for both would let the fixed one be widened.
        const QSize bound(m_sheet.minimumWidth() == m_sheet.maximumWidth()
                              ? std::min(m_sheet.maximumWidth(), room.width())
                              : room.width(),
                          room.height());
        if (m_sheet.maximumSize() != bound)
            m_sheet.setMaximumSize(bound);
    }
    if (place)
        m_sheet.setGeometry(WindowFit::fit(m_sheet.geometry(), m_frame, available));
}

} // namespace kivo
