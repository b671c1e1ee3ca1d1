/*
 * Shows a note as a symbol beside wrapping text. The constructor lays out the two widgets and
 * leaves the wording and colour to setNote, which can be called again to turn the row over to
 * another note.
 */
#include "home/ui/ChangeRowView.h"

#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QString symbolOf(const ChangeNote &note)
{
    return note.kind == ChangeNote::Kind::good ? u"arrow.up.right"_s : u"exclamationmark.triangle"_s;
}

} // namespace

ChangeRowView::ChangeRowView(const ChangeNote &note, QWidget *parent)
    : RuledRow(true, parent)
    , m_symbol(new SymbolView(symbolOf(note), 11))
    , m_text(Theme::label({}, FontToken::body, ColorToken::textPrimary))
{
    m_text->setWordWrap(true);
    setNote(note);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(8);
    // Top alignment keeps the symbol by the first line when the text wraps.
    line->addWidget(m_symbol, 0, Qt::AlignTop);
    line->addWidget(m_text, 1);
}

void ChangeRowView::setNote(const ChangeNote &note)
{
    // The symbol and its colour both follow the kind, so a reused row has to change them together.
    m_symbol->setName(symbolOf(note));
    Theme::setTextColor(m_symbol, note.kind == ChangeNote::Kind::good ? ColorToken::positive : ColorToken::negative);
    m_text->setText(note.text);
}

} // namespace kivo
