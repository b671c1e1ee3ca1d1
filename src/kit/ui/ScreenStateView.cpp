#include "kit/ui/ScreenStateView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/StaleBanner.h"

#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The body's pages, one shown at a time. Each keeps its geometry and layout while another
// is shown, so the content comes back after a load without being laid out again; the
// size asked for is the shown page's, so a short notice or the spinner is not stretched
// to the content's height.
class BodyPages : public QStackedLayout
{
public:
    using QStackedLayout::QStackedLayout;

    QSize sizeHint() const override { return page() ? page()->sizeHint() : QSize(); }
    QSize minimumSize() const override { return page() ? page()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return page() && page()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return page() ? page()->heightForWidth(width) : -1; }

    void show(QWidget *widget)
    {
        if (currentWidget() == widget)
            return;
        setCurrentWidget(widget);
        // The shown page's size is asked again; the others keep theirs.
        invalidate();
    }

private:
    QLayoutItem *page() const { return currentIndex() < 0 ? nullptr : itemAt(currentIndex()); }
};

} // namespace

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

    // The spinner in a band of 200 at the top, as under a short content.
    auto *spinnerArea = new QVBoxLayout(m_progress);
    auto *band = new QWidget(m_progress);
    band->setFixedHeight(200);
    (new QVBoxLayout(band))->addWidget(new ProgressSpinner(band), 0, Qt::AlignCenter);
    spinnerArea->setContentsMargins(0, 0, 0, 0);
    spinnerArea->addWidget(band);
    spinnerArea->addStretch(1);
    m_progress->setMinimumHeight(200);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The notice at the top of its page, at its own height.
    m_noticePage = new QWidget(this);
    auto *noticeArea = new QVBoxLayout(m_noticePage);
    noticeArea->setContentsMargins(0, 0, 0, 0);
    noticeArea->addWidget(m_notice);
    noticeArea->addStretch(1);

    m_pages = new BodyPages;
    m_pages->addWidget(m_progress);
    m_pages->addWidget(m_content);
    m_pages->addWidget(m_noticePage);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_banner);
    stack->addLayout(m_pages, 1);
    setStatus(ScreenStatus::idle(), false);
}

void ScreenStateView::setStatus(const ScreenStatus &status, bool hasSnapshot)
{
    m_status = status;
    const ScreenStatus::Layout layout = status.layout(hasSnapshot);
    m_banner->setReason(status.reason);
    m_banner->setVisible(layout.banner);
    m_notice->setMessage(status.reason);
    m_notice->setVisible(layout.body == ScreenStatus::Body::failureNotice);
    switch (layout.body) {
    case ScreenStatus::Body::content: static_cast<BodyPages *>(m_pages)->show(m_content); break;
    case ScreenStatus::Body::failureNotice: static_cast<BodyPages *>(m_pages)->show(m_noticePage); break;
    case ScreenStatus::Body::progress: static_cast<BodyPages *>(m_pages)->show(m_progress); break;
    }
}

} // namespace kivo
