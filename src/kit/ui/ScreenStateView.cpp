#include "kit/ui/ScreenStateView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/StaleBanner.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ScreenStateView::ScreenStateView(const QString &failureTitle, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_banner(new StaleBanner({}, this))
    , m_content(content)
    , m_notice(new NoticeCard(u"wifi.exclamationmark"_s, failureTitle, {}, this))
    , m_progress(new QWidget(this))
{
    m_notice->setActionTitle(localizedText(u"Try again"_s));
    connect(m_notice, &NoticeCard::actionTriggered, this, &ScreenStateView::retryRequested);
    connect(m_banner, &StaleBanner::retryRequested, this, &ScreenStateView::retryRequested);

    auto *spinnerArea = new QVBoxLayout(m_progress);
    spinnerArea->addWidget(new ProgressSpinner(m_progress), 0, Qt::AlignCenter);
    m_progress->setMinimumHeight(200);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_banner);
    stack->addWidget(m_content, 1);
    stack->addWidget(m_notice, 0, Qt::AlignTop);
    stack->addWidget(m_progress);
    stack->addStretch(0);
    setStatus(ScreenStatus::idle(), false);
}

void ScreenStateView::setStatus(const ScreenStatus &status, bool hasSnapshot)
{
    m_status = status;
    const ScreenStatus::Layout layout = status.layout(hasSnapshot);
    m_banner->setReason(status.reason);
    m_banner->setVisible(layout.banner);
    m_content->setVisible(layout.body == ScreenStatus::Body::content);
    m_notice->setMessage(status.reason);
    m_notice->setVisible(layout.body == ScreenStatus::Body::failureNotice);
    m_progress->setVisible(layout.body == ScreenStatus::Body::progress);
}

} // namespace kivo
