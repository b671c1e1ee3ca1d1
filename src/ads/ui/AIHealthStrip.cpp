#include "ads/ui/AIHealthStrip.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo {

AIHealthStrip::AIHealthStrip(const AIHealthView &view, QWidget *parent) : QFrame(parent), m_view(view)
{
    Theme::setSurface(this, Theme::Surface::outline);
    setAccessibleName(localizedText(QStringLiteral("AI status")));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);

    auto *mode = new QHBoxLayout;
    mode->setSpacing(8);
    mode->addWidget(new StatusDot(view.state, 7, this), 0, Qt::AlignVCenter);
    mode->addWidget(Theme::label(view.mode, FontToken::bodyMedium, ColorToken::textPrimary, this));
    // The two sentences wrap when the window is narrow rather than widening the screen.
    QLabel *help = Theme::label(view.modeHelp, FontToken::caption, ColorToken::textSecondary, this);
    help->setWordWrap(true);
    mode->addWidget(help, 1);
    row->addLayout(mode);

    if (view.pending) {
        auto *pending = new QHBoxLayout;
        pending->setSpacing(6);
        pending->addWidget(Theme::label(*view.pending, FontToken::caption, ColorToken::textPrimary, this));
        if (view.reviewPath) {
            m_review = new ExternalButton(localizedText(QStringLiteral("Review")), false, this);
            const QString path = *view.reviewPath;
            connect(m_review, &ExternalButton::clicked, this, [this, path] { Q_EMIT reviewRequested(path); });
            pending->addWidget(m_review);
        }
        row->addLayout(pending);
    }

    QLabel *accuracy = Theme::label(view.accuracy, FontToken::caption, ColorToken::textSecondary, this);
    accuracy->setWordWrap(true);
    row->addWidget(accuracy, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace kivo
