/*
 * Builds one lesson as a title line, a split bar, a sentence and, when there is an amount, a money
 * line. The constructor does all the work from the lesson and the money formatter, so new figures
 * need a new widget. The bar is only painted, and screen readers get the row's texts joined into
 * one accessible name instead.
 */
#include "ledger/ui/LessonRowView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"
#include "ledger/BrainDisplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A 5-point capsule: right in the positive colour, then wrong in the negative one.
class ShareBar : public QWidget
{
public:
    explicit ShareBar(BrainDisplay::LessonShare share, QWidget *parent = nullptr) : QWidget(parent), m_share(share)
    {
        setFixedHeight(5);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        Theme::hideFromAccessibility(this);
    }

protected:
    // The shares are fractions of the width, and what they leave over keeps the background colour.
    // At a width of 200 with 0.6 right and 0.3 wrong, the first fill covers 0 to 120, the second
    // 120 to 180, and the last 20 stay plain.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // Clipping to the capsule lets the fills below be plain rectangles: the outer ends come
        // out round while the border between the two colours stays straight.
        painter.setClipPath(capsule);
        painter.fillRect(rect(), Kivo::surface2);
        const qreal right = width() * m_share.right;
        painter.fillRect(QRectF(0, 0, right, height()), Kivo::positive);
        painter.fillRect(QRectF(right, 0, width() * m_share.wrong, height()), Kivo::withOpacity(Kivo::negative, 0.8));
    }

private:
    BrainDisplay::LessonShare m_share;
};

} // namespace

LessonRowView::LessonRowView(const BrainLedger::Lesson &lesson, const BrainLedger::Cash &cash, QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::label(BrainDisplay::lessonTitle(lesson), FontToken::bodyMedium, ColorToken::textPrimary))
    , m_right(Theme::label(BrainDisplay::lessonRight(lesson), FontToken::captionDigits, ColorToken::textSecondary))
    , m_sentence(Theme::label(BrainLedger::lessonText(lesson), FontToken::caption, ColorToken::textSecondary))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title, 0, Qt::AlignBaseline);
    titleRow->addStretch(1);
    titleRow->addWidget(m_right, 0, Qt::AlignBaseline);
    stack->addLayout(titleRow);
    stack->addWidget(new ShareBar(BrainDisplay::lessonShare(lesson)));
    m_sentence->setWordWrap(true);
    stack->addWidget(m_sentence);

    const auto money = BrainDisplay::lessonMoney(lesson, cash);
    QStringList spoken{m_title->text(), m_right->text(), m_sentence->text()};
    // The line is made only when at least one amount exists; otherwise m_money stays null and the
    // stack gets no empty entry with its spacing.
    if (money.saved || money.missed) {
        m_money = new QWidget;
        auto *line = new QHBoxLayout(m_money);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        if (money.saved) {
            line->addWidget(Theme::label(*money.saved, FontToken::captionDigits, ColorToken::positive));
            spoken << *money.saved;
        }
        // The dot is left out of the spoken texts, where the comma of the final join separates the
        // amounts.
        if (money.saved && money.missed)
            line->addWidget(Theme::label(localizedText(u" · "_s), FontToken::captionDigits, ColorToken::textTertiary));
        if (money.missed) {
            line->addWidget(Theme::label(*money.missed, FontToken::captionDigits, ColorToken::negative));
            spoken << *money.missed;
        }
        line->addStretch(1);
        stack->addWidget(m_money);
    }
    setAccessibleName(spoken.join(u", "_s));
}

} // namespace kivo
