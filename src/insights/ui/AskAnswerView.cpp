/*
 * Lays out one answer as a column of wrapping, selectable text. The turn's content is split into
 * blocks, and each becomes either a paragraph label or a bullet list, in the order they come. The
 * line naming who answered goes last. Everything is built once in the constructor, so another turn
 * needs another view.
 */
#include "insights/ui/AskAnswerView.h"

#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

QLabel *answerText(const QString &text, QWidget *parent)
{
    QLabel *label = Theme::label(text, FontToken::body, ColorToken::textPrimary, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget *bulletList(const QStringList &items, QWidget *parent)
{
    auto *list = new QWidget(parent);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const QString &item : items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Both in one font and top-aligned, so they share the first line's baseline.
        row->addWidget(Theme::label(u"•"_s, FontToken::body, ColorToken::textSecondary, list), 0, Qt::AlignTop);
        // The stretch gives the text the rest of the row, so long items wrap beside the bullet and
        // not under it.
        row->addWidget(answerText(item, list), 1);
        column->addLayout(row);
    }
    return list;
}

} // namespace

AskAnswerView::AskAnswerView(const AskKivoAI::Turn &turn, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // std::get throws for a block that is neither kind, so a new kind needs its own branch here.
    for (const AskKivoAI::Block &block : AskKivoAI::blocks(turn.content)) {
        if (const auto *paragraph = std::get_if<AskKivoAI::Paragraph>(&block))
            column->addWidget(answerText(paragraph->text, this));
        else
            column->addWidget(bulletList(std::get<AskKivoAI::Bullets>(block).items, this));
    }
    // Without such a line m_answeredBy stays null, which answeredByLabel passes on.
    if (const auto answeredBy = turn.answeredByLine()) {
        m_answeredBy = Theme::label(*answeredBy, FontToken::caption, ColorToken::textTertiary, this);
        m_answeredBy->setWordWrap(true);
        column->addWidget(m_answeredBy);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace kivo
