#include "app/ui/SheetFit.h"

#include "app/WindowFit.h"
#include "platform/ui/PlatformWindows.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace kivo {

namespace {

QMargins frameOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

SheetFit::SheetFit(QWidget &sheet, QSize designed) : QObject(&sheet), m_sheet(sheet), m_designed(designed)
{}

void SheetFit::attach(QWidget &sheet, QSize designed)
{
    auto *fit = new SheetFit(sheet, designed);
    sheet.installEventFilter(fit);
    const QWidget *owner = sheet.parentWidget() ? sheet.parentWidget()->window() : nullptr;
    if (owner && owner->isVisible())
        fit->m_frame = frameOf(*owner);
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
        m_frame = frame;
        fit(screen, true);
    } else if (screen != m_screen) {
        fit(screen, false);
    }
}

void SheetFit::fit(const QScreen *screen, bool place)
{
    m_screen = screen;
    if (!screen)
        return;
    const QRect available = PlatformWindows::availableGeometry(*screen);
    const QSize size = WindowFit::minimum(m_designed, m_frame, available);
    if (size != m_sheet.size() || m_sheet.minimumSize() != size || m_sheet.maximumSize() != size)
        m_sheet.setFixedSize(size);
    if (place)
        m_sheet.setGeometry(WindowFit::fit(m_sheet.geometry(), m_frame, available));
}

} // namespace kivo
