/*
 * Lays out a themed tile with a clock symbol, the reason and a Retry button, the text taking the
 * spare width. setReason passes each reason through ViewKit::staleBannerText. Clicking Retry only
 * emits retryRequested, so reloading is up to the owner.
 */
#include "kit/ui/StaleBanner.h"

#include "kit/LocalizedText.h"
#include "kit/ViewKit.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

StaleBanner::StaleBanner(const QString &reason, QWidget *parent)
    : QFrame(parent), m_text(new FitLabel(this)), m_retry(new QPushButton(localizedText(u"Retry"_s), this))
{
    Theme::setSurface(this, Theme::Surface::tile);
    // The symbol is as large as the surrounding body text, not the caption.
    auto *symbol =
        new SymbolView(u"clock.arrow.circlepath"_s, Kivo::Fonts::body().pixelSize(), SymbolWeight::regular, this);
    Theme::setTextColor(symbol, ColorToken::textSecondary);
    m_text->setFont(Kivo::Fonts::caption());
    m_text->setMaxLines(2);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The policy set above is a new one without the height-for-width flag, so the flag has to be
    // added afterwards. It tells the row that the label's height depends on the width it is given.
    QSizePolicy textPolicy = m_text->sizePolicy();
    textPolicy.setHeightForWidth(true);
    m_text->setSizePolicy(textPolicy);
    Theme::setTextColor(m_text, ColorToken::textSecondary);
    Theme::setButtonStyle(m_retry, ButtonStyle::quiet);
    connect(m_retry, &QPushButton::clicked, this, &StaleBanner::retryRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(symbol);
    row->addWidget(m_text, 1);
    row->addWidget(m_retry);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setReason(reason);
}

void StaleBanner::setReason(const QString &reason)
{
    m_text->setText(ViewKit::staleBannerText(reason));
}

} // namespace kivo
