#pragma once

#include "shell/SectionGate.h"
#include "shell/SectionHost.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace kivo {

class JumpButton;
class NoticeCard;
class RangePicker;
class RowButton;
class ScreenHeader;
class UpdatedLabel;

// The frame every native section screen sits in: the header (title, period, freshness,
// Refresh, Jump to) over a scroll area that shows the screen's content only while a
// user is known and has a business, else the gate's notice.
class SectionView : public QWidget
{
    Q_OBJECT

public:
    // Builds the screen's content; called the first time the gate lets it through.
    using ContentBuilder = std::function<QWidget *()>;

    SectionView(SectionHost &shell, ContentBuilder content, bool bottomAnchored = false, QWidget *parent = nullptr);

    // When the screen's data arrived and whether a load runs, for the freshness label.
    void setFreshness(const std::optional<QDateTime> &updatedAt, bool loading);
    // The freshness follows the store from now on.
    void follow(const ScreenStoreBase &store);

    ScreenHeader *header() const { return m_header; }
    RangePicker *rangePicker() const { return m_range; }
    UpdatedLabel *updatedLabel() const { return m_updated; }
    QAbstractButton *refreshButton() const;
    JumpButton *jumpButton() const { return m_jump; }
    NoticeCard *notice() const { return m_notice; }
    // The screen's content once built, shown or not.
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

Q_SIGNALS:
    // The shell's clock passed the next minute of the shown data's age: every age on
    // screen is worded again, with nothing read anew.
    void minuteTicked();

private:
    void update();
    void runGateAction();
    // Starts the minute tick over, timed from the shown date's age.
    void restartTick();
    static QCoro::Task<> tick(QPointer<SectionView> view, quint64 run);

    SectionHost &m_shell;
    ContentBuilder m_build;
    ScreenHeader *m_header;
    RangePicker *m_range;
    UpdatedLabel *m_updated;
    RowButton *m_refresh;
    JumpButton *m_jump;
    QScrollArea *m_scroll;
    QVBoxLayout *m_block;
    NoticeCard *m_notice;
    SectionGate::Action m_gateAction = SectionGate::Action::none;
    QWidget *m_content = nullptr;
    bool m_keepBottom;
    quint64 m_tickRun = 0;
};

} // namespace kivo
