/*
 * Fills a titled box once, at construction, with the return of each weekday. A failed load gives a
 * failure line that passes its retry on, an absent view leaves the box without content, and an
 * empty one gives a note under the view's own title. Otherwise a title, a row of painted day cells
 * and a closing note are stacked. The view does not keep the data, so new figures need a new view.
 */
#include "ads/ui/WeekdayReturnView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// One day: its short name, return and spend on a rounded cell; the best day lit.
class DayCell : public QWidget
{
public:
    DayCell(const WeekdayDisplay::Day &day, const std::optional<QString> &currency, QWidget *parent)
        : QWidget(parent), m_best(day.best)
    {
        const QString name = WeekdayDisplay::shortName(day.day);
        const QString spend = WeekdayDisplay::spendText(day, currency);
        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(4, 10, 4, 10);
        stack->setSpacing(2);
        QLabel *roas = Theme::label(day.roas, FontToken::bodyMedium, ColorToken::textPrimary, this);
        roas->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::bodyMedium()));
        // The order of this list is the order from top to bottom: name, return, spend. The return
        // label is made beforehand because its font is replaced by one with equal-width digits.
        for (QLabel *label : {Theme::label(name, FontToken::caption, ColorToken::textSecondary, this), roas,
                              Theme::label(spend, FontToken::captionDigits, ColorToken::textTertiary, this)}) {
            label->setAlignment(Qt::AlignCenter);
            stack->addWidget(label);
        }
        // The three labels are joined into one name, so a screen reader can read the cell as a
        // whole.
        setAccessibleName(QStringList{name, day.roas, spend}.join(u", "_s));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is 1 wide and centred on the path, so half a pixel is taken off each side. In a
        // 60 by 50 cell the path runs from 0.5 to 59.5 across, and the stroke covers 0 to 60
        // without being clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The best day gets a faint accent fill under a stronger accent outline; other days have
        // an outline alone and let the background through.
        painter.setBrush(m_best ? QBrush(Kivo::withOpacity(Kivo::accent, 0.08)) : QBrush(Qt::NoBrush));
        painter.setPen(QPen(m_best ? Kivo::withOpacity(Kivo::accent, 0.6) : Kivo::hairlineStrong, 1));
        painter.drawRoundedRect(box, 8, 8);
    }

private:
    bool m_best;
};

} // namespace

WeekdayReturnView::WeekdayReturnView(const std::optional<WeekdayDisplay> &view, bool failed,
                                     const std::optional<QString> &currency, QWidget *parent)
    : QWidget(parent), m_box(new SectionBox(localizedText(u"Return by day of week"_s), true, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    m_box->setAside(new QLabel(localizedText(u"Last 30 days"_s)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Failure comes first, so a view passed along with it is not shown.
    if (failed) {
        auto *failure = new InlineFailure(localizedText(u"Return by day of week"_s));
        connect(failure, &InlineFailure::retryRequested, this, &WeekdayReturnView::retryRequested);
        m_box->setContent(failure);
        return;
    }
    if (!view)
        return;
    if (view->empty) {
        m_box->setContent(new EmptyNote(
            view->title, localizedText(u"Each weekday’s return appears once your ads have spent on it."_s)));
        return;
    }
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    QLabel *title = Theme::label(view->title, FontToken::body, ColorToken::textPrimary, content);
    // A long title breaks into more lines instead of forcing the box wider.
    title->setWordWrap(true);
    stack->addWidget(title);
    auto *cells = new QHBoxLayout;
    cells->setSpacing(6);
    // Equal stretch shares the width evenly while no cell needs more than its share: seven cells
    // in 456 pixels leave 456 - 6 × 6 = 420, or 60 each.
    for (const WeekdayDisplay::Day &day : view->days)
        cells->addWidget(new DayCell(day, currency, content), 1);
    stack->addLayout(cells);
    QLabel *note = Theme::label(view->note, FontToken::caption, ColorToken::textTertiary, content);
    note->setWordWrap(true);
    stack->addWidget(note);
    m_box->setContent(content);
}

} // namespace kivo
