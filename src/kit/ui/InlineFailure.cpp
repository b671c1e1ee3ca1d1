/*
 * Builds a single row of warning symbol, message and retry button on a tile surface. The message
 * passes through setWhat both at construction and later, so its wording comes from one place. A
 * click on the button is only passed on as retryRequested; the owner does the retrying and decides
 * when the row goes.
 */
#include "kit/ui/InlineFailure.h"

#include "kit/LocalizedText.h"
#include "kit/ViewKit.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

InlineFailure::InlineFailure(const QString &what, QWidget *parent)
    : QFrame(parent)
    , m_text(Theme::label({}, FontToken::caption, ColorToken::textSecondary, this))
    , m_retry(new QPushButton(localizedText(u"Retry"_s), this))
{
    Theme::setSurface(this, Theme::Surface::tile);
    auto *symbol = new SymbolView(u"exclamationmark.triangle"_s, 11, SymbolWeight::regular, this);
    Theme::setTextColor(symbol, ColorToken::negative);
    Theme::setButtonStyle(m_retry, ButtonStyle::quiet);
    connect(m_retry, &QPushButton::clicked, this, &InlineFailure::retryRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(symbol);
    row->addWidget(m_text);
    // The stretch takes the spare width, keeping the message beside the symbol and the button at
    // the far edge.
    row->addStretch(1);
    row->addWidget(m_retry);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWhat(what);
}

void InlineFailure::setWhat(const QString &what)
{
    m_text->setText(ViewKit::inlineFailureText(what));
}

QString InlineFailure::text() const
{
    return m_text->text();
}

} // namespace kivo
