#pragma once

#include "kit/ScreenStatus.h"
#include "kit/ui/ProgressSpinner.h"

#include <QWidget>

#include <optional>

class QStackedLayout;

namespace kivo {

class NoticeCard;
class StaleBanner;

// The frame of a data screen's body: a stale banner when the last reload failed, then
// the screen's own content whenever it has a snapshot, else a failure notice with
// "Try again" or a progress indicator. Content, notice and progress are pages of one
// stack, each laid out once. Retry and "Try again" emit retryRequested().
class ScreenStateView : public QWidget
{
    Q_OBJECT

public:
    // Takes ownership of the content view, which shows the snapshot.
    ScreenStateView(const QString &failureTitle, QWidget *content, QWidget *parent = nullptr);

    void setStatus(const ScreenStatus &status, bool hasSnapshot);

    // How long a load runs before its spinner shows: the page stays empty meanwhile, so
    // a quick load draws no spinner and costs it no frames.
    static constexpr std::chrono::milliseconds progressDelay{400};
    // The clock the spinner's delay runs on; without one the spinner shows at once.
    void setProgressClock(ProgressSpinner::Sleep sleep);
    ProgressSpinner *spinner() const { return m_spinner; }

    // For a screen whose content is filled from a snapshot: `show` fills the content
    // when there is one, then the view follows the status.
    template<typename Snapshot, typename Show>
    void setState(const std::optional<Snapshot> &snapshot, const ScreenStatus &status, Show show)
    {
        if (snapshot)
            show(*snapshot);
        setStatus(status, snapshot.has_value());
    }

    const ScreenStatus &status() const { return m_status; }
    QWidget *content() const { return m_content; }
    StaleBanner *banner() const { return m_banner; }
    NoticeCard *failureNotice() const { return m_notice; }
    QWidget *progressArea() const { return m_progress; }

Q_SIGNALS:
    void retryRequested();

private:
    ScreenStatus m_status;
    StaleBanner *m_banner;
    QWidget *m_content;
    NoticeCard *m_notice;
    QWidget *m_noticePage;
    QWidget *m_progress;
    QWidget *m_spinnerBand = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QStackedLayout *m_pages;
};

} // namespace kivo
