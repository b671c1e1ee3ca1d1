/*
 * Builds the strip once from a display value, with the mode on the left, then the waiting changes,
 * then the accuracy. It offers no way to update it, so another status needs a new strip. A click
 * on Review opens nothing here: it leaves as a signal carrying the path, and the receiver decides
 * what to do with it.
 */
#include "ads/ui/AIHealthStrip.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// One line where there is room; in a narrow window it takes a second line, and the
// strip keeps each sentence wide enough for its two lines to hold it whole.
FitLabel *sentence(const QString &text, QWidget *parent)
{
    auto *label = new FitLabel(text, parent);
    label->setMaxLines(2);
    label->setKeepsWhole(true);
    label->setFont(Kivo::Fonts::caption());
    Theme::setTextColor(label, ColorToken::textSecondary);
    return label;
}

} // namespace

AIHealthStrip::AIHealthStrip(const AIHealthDisplay &view, QWidget *parent) : QFrame(parent)
{
    Theme::setSurface(this, Theme::Surface::outline);
    setAccessibleName(localizedText(u"AI status"_s));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);

    auto *mode = new QHBoxLayout;
    mode->setSpacing(8);
    mode->addWidget(new StatusDot(view.state, 7, this), 0, Qt::AlignVCenter);
    mode->addWidget(Theme::label(view.mode, FontToken::bodyMedium, ColorToken::textPrimary, this));
    mode->addWidget(sentence(view.modeHelp, this));
    row->addLayout(mode);

    if (view.pending) {
        auto *pending = new QHBoxLayout;
        pending->setSpacing(6);
        pending->addWidget(Theme::label(*view.pending, FontToken::caption, ColorToken::textPrimary, this));
        // Review needs both a pending text and a path. Otherwise m_review stays null, which users
        // of reviewButton() have to expect.
        if (view.reviewPath) {
            m_review = new ExternalButton(localizedText(u"Review"_s), false, this);
            // The click comes long after the constructor has returned, when view may no longer
            // exist, so the slot holds its own copy of the path.
            const QString path = *view.reviewPath;
            connect(m_review, &ExternalButton::clicked, this, [this, path] { Q_EMIT reviewRequested(path); });
            pending->addWidget(m_review);
        }
        row->addLayout(pending);
    }

    row->addWidget(sentence(view.accuracy, this));
    // Takes up the width that is left over, so the parts stay together at the left.
    row->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace kivo
