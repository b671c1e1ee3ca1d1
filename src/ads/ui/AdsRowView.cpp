#include "ads/ui/AdsRowView.h"

#include "ads/AdsDisplay.h"
#include "ads/AdsTable.h"
#include "ads/ui/VerdictLabel.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kivo {

namespace {

// A cell of a fixed width with its text at the trailing edge; a text too long first
// shrinks to 80 %, then is cut.
QWidget *numberCell(const AdsTable::Cell &cell, int width, QList<FitLabel *> &cells, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setFixedWidth(width);
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto *text = new FitLabel(cell.text, frame);
    text->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::body()));
    text->setMinimumScale(0.8);
    Theme::setTextColor(text, cell.color);
    layout->addWidget(text);
    cells << text;
    return frame;
}

} // namespace

AdsRowView::AdsRowView(const AdRow &row, const std::optional<QString> &currency, QWidget *parent)
    : QAbstractButton(parent), m_row(row), m_layout(new QHBoxLayout(this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(16, 9, 16, 9);
    m_layout->setSpacing(0);

    auto *nameBlock = new QWidget(this);
    nameBlock->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *stack = new QVBoxLayout(nameBlock);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto *name = new FitLabel(row.name, nameBlock);
    name->setFont(Kivo::Fonts::bodyMedium());
    Theme::setTextColor(name, ColorToken::textPrimary);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A long name stays on one line; the row's accessible label still reads it whole.
    Theme::setElidesOnPurpose(name);
    stack->addWidget(name);
    auto *subline = new QHBoxLayout;
    subline->setSpacing(12);
    subline->addWidget(
        Theme::label(AdsDisplay::subline(row), FontToken::caption, ColorToken::textSecondary, nameBlock));
    // Its font is set while it is still hidden: a font given after the style sheet first
    // polished a label is lost when the row moves into another window.
    auto *verdict = new VerdictLabel(std::nullopt, nameBlock);
    Theme::setTextDefaults(verdict, FontToken::caption, ColorToken::textSecondary);
    verdict->setVerdict(row.verdict);
    subline->addWidget(verdict);
    subline->addStretch(1);
    stack->addLayout(subline);
    m_layout->addWidget(nameBlock, 1);

    const auto texts = AdsTable::cells(row, currency);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_layout->addWidget(numberCell(texts[i], AdsTable::columns()[i].width, m_cells, this));

    setAccessibleName(AdsTable::accessibilityLabel(row, currency));
    setAccessibleDescription(AdsTable::accessibilityHint());
}

QSize AdsRowView::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize AdsRowView::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

void AdsRowView::paintEvent(QPaintEvent *)
{
    if (m_hovering)
        QPainter(this).fillRect(rect(), Kivo::surface2);
}

void AdsRowView::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void AdsRowView::leaveEvent(QEvent *event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

bool AdsRowView::event(QEvent *event)
{
    // The pointer moving inside lights the row again after a scroll put it out.
    if (event->type() == QEvent::HoverMove)
        setHovering(true);
    return QAbstractButton::event(event);
}

void AdsRowView::keyPressEvent(QKeyEvent *event)
{
    // A row opens its sheet with Return as with Space, as a list's current item does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AdsRowView::showEvent(QShowEvent *event)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                connect(bar, &QScrollBar::valueChanged, this, &AdsRowView::pointerMayHaveLeft, Qt::UniqueConnection);
        }
    }
    QAbstractButton::showEvent(event);
}

void AdsRowView::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
}

void AdsRowView::pointerMayHaveLeft()
{
    if (m_hovering && !rect().contains(mapFromGlobal(QCursor::pos())))
        setHovering(false);
}

} // namespace kivo
