#include "kit/ui/ScreenStateView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/StaleBanner.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QScrollArea *scrollAreaAbove(QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(above))
            return area;
    }
    return nullptr;
}

// The body's pages, one shown at a time. Each keeps its geometry and layout while another
// is shown, so the content comes back after a load without being laid out again; the
// size asked for is the shown page's, so a short notice or the spinner is not stretched
// to the content's height. Only a load that replaces the content shown keeps the
// content's room: the screen keeps its height, so a scroll bar does not go for the load
// and come back with the figures, each time laying the screen out at another width.
class BodyPages : public QStackedLayout
{
public:
    BodyPages(QWidget *progress, QWidget *content) : m_progress(progress), m_content(content)
    {
        addWidget(progress);
        addWidget(content);
    }

    QSize sizeHint() const override
    {
        const QSize own = page() ? page()->sizeHint() : QSize();
        return keepsRoom() ? own.expandedTo(m_content->sizeHint()) : own;
    }
    QSize minimumSize() const override { return page() ? page()->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override
    {
        return keepsRoom() ? m_content->hasHeightForWidth() : page() && page()->hasHeightForWidth();
    }
    int heightForWidth(int width) const override
    {
        // The content is hidden, so it is asked itself: its layout item counts as empty.
        if (keepsRoom())
            return std::max(m_progress->minimumHeight(), m_content->heightForWidth(width));
        return page() ? page()->heightForWidth(width) : -1;
    }

    void show(QWidget *widget)
    {
        if (currentWidget() == widget)
            return;
        m_keepsRoom = widget == m_progress && currentWidget() == m_content;
        setCurrentWidget(widget);
        // The shown page's size is asked again; the others keep theirs.
        invalidate();
    }

private:
    QLayoutItem *page() const { return currentIndex() < 0 ? nullptr : itemAt(currentIndex()); }
    bool keepsRoom() const { return m_keepsRoom && currentWidget() == m_progress; }

    QWidget *m_progress;
    QWidget *m_content;
    bool m_keepsRoom = false;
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
    m_spinnerBand = band;
    band->setFixedHeight(200);
    m_spinner = new ProgressSpinner(band);
    (new QVBoxLayout(band))->addWidget(m_spinner, 0, Qt::AlignCenter);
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

    m_pages = new BodyPages(m_progress, m_content);
    m_pages->addWidget(m_noticePage);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_banner);
    stack->addLayout(m_pages, 1);
    setStatus(ScreenStatus::idle(), false);
}

void ScreenStateView::setProgressClock(ProgressSpinner::Sleep sleep)
{
    m_spinner->setDelay(progressDelay, std::move(sleep));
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
    case ScreenStatus::Body::progress:
        if (m_pages->currentWidget() != m_progress) {
            static_cast<BodyPages *>(m_pages)->show(m_progress);
            // The room kept may leave the spinner above a scrolled view.
            if (auto *area = scrollAreaAbove(this))
                area->ensureWidgetVisible(m_spinnerBand);
        }
        break;
    }
}

} // namespace kivo
