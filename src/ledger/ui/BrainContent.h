#pragma once

#include "ledger/BrainLedgerText.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kivo {

class DecisionLogView;
class InlineFailure;
class LeadBlock;
class NoticeCard;
class Segments;
class SectionBox;

// What the Brain section shows of the ledger store: progress, a failure notice, the
// unavailable ledger, or the loaded ledger (header with the range control, four tiles,
// the followed-versus-ignored card, weekly bars beside the lessons, the decision log and
// the link to the web dashboard). Requests go out as signals.
class BrainContent : public QWidget
{
    Q_OBJECT

public:
    // The ledger store's published values and what the screen adds to them.
    struct Model
    {
        std::optional<BrainLedger::Loaded<BrainLedger::Overview>> overview;
        bool overviewFailed = false;
        std::optional<BrainLedger::CrossCheck> crossCheck;
        bool crossCheckFailed = false;
        std::optional<BrainLedger::Page> page;
        bool pageFailed = false;
        BrainLedger::Range range = BrainLedger::Range::all;
        BrainLedger::Filters filters;
        int shown = 25;
        bool logLoading = false;
        // The selected business's name.
        std::optional<QString> business;
        BrainLedger::Cash cash;
    };

    explicit BrainContent(QWidget *parent = nullptr);

    void setModel(const Model &model);

    QWidget *progress() const { return m_progress; }
    NoticeCard *failureNotice() const { return m_failed; }
    QWidget *unavailable() const { return m_unavailable; }
    LeadBlock *unavailableLead() const { return m_unavailableLead; }
    InlineFailure *unavailableFailure() const { return m_unavailableFailure; }
    QWidget *loaded() const { return m_loaded; }
    Segments *rangeControl() const { return m_range; }
    QLabel *latestCallLabel() const { return m_latest; }
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *summaryLabel() const { return m_summary; }
    InlineFailure *overviewFailure() const { return m_overviewFailure; }
    // The parts rebuilt with every model; none while they show nothing.
    QWidget *crossCheckPart() const { return m_crossCheck; }
    SectionBox *weeksBox() const { return m_weeks; }
    SectionBox *lessonsBox() const { return m_lessons; }
    DecisionLogView *decisionLog() const { return m_log; }
    QWidget *webLink() const { return m_link; }

Q_SIGNALS:
    void rangeRequested(BrainLedger::Range range);
    void filtersRequested(const BrainLedger::Filters &filters);
    void moreRequested();
    void retryRequested();
    void webRequested();

private:
    QWidget *buildLoaded();
    void showLoaded(const Model &model, const BrainLedger::Overview &overview);
    void replace(QWidget *&part, QWidget *next, QVBoxLayout *layout, int index);

    QWidget *m_progress;
    NoticeCard *m_failed;
    QWidget *m_unavailable;
    LeadBlock *m_unavailableLead;
    InlineFailure *m_unavailableFailure;
    QWidget *m_loaded;
    QVBoxLayout *m_loadedColumn = nullptr;
    QLabel *m_latest = nullptr;
    Segments *m_range = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_summary = nullptr;
    InlineFailure *m_overviewFailure = nullptr;
    QWidget *m_tiles = nullptr;
    QWidget *m_crossCheck = nullptr;
    QWidget *m_boxes = nullptr;
    SectionBox *m_weeks = nullptr;
    SectionBox *m_lessons = nullptr;
    DecisionLogView *m_log = nullptr;
    QWidget *m_link = nullptr;

    // What the rebuilt parts were last built from, so an unchanged redraw keeps them.
    struct Built
    {
        BrainLedger::Overview overview;
        std::optional<BrainLedger::CrossCheck> crossCheck;
        bool crossCheckFailed = false;
        QString money;
        bool operator==(const Built &) const = default;
    };
    std::optional<Built> m_built;
};

} // namespace kivo
