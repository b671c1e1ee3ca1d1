#include "kit/ui/SheetScroll.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace kivo {

namespace {

// A sheet squeezed by a small screen still shows a few lines of its body.
constexpr int shortestBody = 96;

} // namespace

SheetScroll::SheetScroll(QWidget *content, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    // The content growing (a review opening) lets the sheet grow with it.
    content->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now))
            ensureWidgetVisible(now, 0, 0);
    });
}

QSize SheetScroll::sizeHint() const
{
    // The whole content, not the few lines a scroll area asks for by default.
    const QWidget *content = widget();
    return content ? content->sizeHint() : QScrollArea::sizeHint();
}

QSize SheetScroll::minimumSizeHint() const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::minimumSizeHint();
    return {content->minimumSizeHint().width(), std::min(shortestBody, sizeHint().height())};
}

int SheetScroll::heightForWidth(int width) const
{
    const QWidget *content = widget();
    if (!content)
        return QScrollArea::heightForWidth(width);
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}

void SheetScroll::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A screen reader names the scrolled body after its sheet.
    if (accessibleName().isEmpty())
        setAccessibleName(window()->windowTitle());
    // The keys no control of the sheet took reach the sheet itself last.
    if (m_sheet != window()) {
        if (m_sheet)
            m_sheet->removeEventFilter(this);
        m_sheet = window();
        if (m_sheet != this)
            m_sheet->installEventFilter(this);
    }
}

bool SheetScroll::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    if (watched == m_sheet && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier && scrollByKey(key->key()))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void SheetScroll::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && scrollByKey(event->key())) {
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

bool SheetScroll::scrollByKey(int key)
{
    QScrollBar *bar = verticalScrollBar();
    switch (key) {
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); return true;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); return true;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return true;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return true;
    default: return false;
    }
}

} // namespace kivo
