/*
 * Joins the Insights content widget to the shell and the report service. Store snapshots flow down
 * through refresh(), which drops, builds or updates the content, while the content's signals come
 * back as links to open, a section change or a saved report to fetch. The saved report's state
 * lives in the shared choices: the screen writes there and showPast() copies it to the content.
 * Fetching runs as a coroutine independent of the screen, and its pastChanged signal brings the
 * outcome to the screen then connected.
 */
#include "insights/ui/InsightsScreen.h"

#include "insights/ui/InsightsContent.h"
#include "insights/ui/SuggestionCard.h"
#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "platform/UrlOpener.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

InsightsScreen::InsightsScreen(SectionHost &shell, Store &store, QWidget *parent)
    : SectionScreen(shell, store, parent)
    , m_store(store)
    , m_choices(shell.screenState<InsightsChoices>(ShellSection::insights))
{
    m_choices->follow(shell);
    start();
    connect(m_choices.get(), &InsightsChoices::pastChanged, this, &InsightsScreen::showPast);
    refresh();
}

QWidget *InsightsScreen::make(SectionHost &shell)
{
    // A shell with no store for the section gives a null screen, so the caller has to check.
    Store *store = shell.screenStore<InsightsScreenData>(ShellSection::insights);
    return store ? new InsightsScreen(shell, *store) : nullptr;
}

QWidget *InsightsScreen::buildBody()
{
    ScreenStateView *state = buildStateBody(u"Couldn't load your AI report"_s);
    refresh();
    return state;
}

void InsightsScreen::refresh()
{
    // A call before the state view exists leaves the content and the remembered time untouched.
    ScreenStateView *state = stateView();
    if (!state)
        return;
    const auto &snapshot = m_store.snapshot();
    if (!snapshot) {
        // The guarded pointer turns null with the delete, so the next snapshot takes the building
        // branch.
        delete m_content;
        m_shownUpdate.reset();
    } else if (!m_content) {
        auto review = [this](InsightsDisplay::Proposal proposal, SuggestionReview::Decision decision, QString note) {
            return this->review(std::move(proposal), decision, std::move(note));
        };
        m_content = new InsightsContent(*snapshot, review, m_choices.get());
        addContent(m_content);
        connect(m_content, &InsightsContent::openURL, this,
                [this](const QUrl &url) { m_shell.seams().urlOpener.open(url); });
        connect(m_content, &InsightsContent::openConnections, this,
                [this] { m_shell.setSection(ShellSection::connections); });
        connect(m_content, &InsightsContent::openPast, this, &InsightsScreen::openPast);
        connect(m_content, &InsightsContent::closePast, this, &InsightsScreen::closePast);
        m_shownUpdate = m_store.updatedAt();
        // New content starts without view state; this hands it a report, an opening or a failure
        // kept from an earlier content.
        showPast();
    } else if (m_store.updatedAt() != m_shownUpdate) {
        // A reload of the same business: a saved report on screen stays.
        m_content->setData(*snapshot);
        // Remembering the time lets a refresh that changes only the status pass without redrawing
        // the panels.
        m_shownUpdate = m_store.updatedAt();
    }
    state->setStatus(m_store.status(), snapshot.has_value());
}

void InsightsScreen::showPast()
{
    if (m_content)
        m_content->setPast(m_choices->past, m_choices->opening, m_choices->pastProblem);
}

void InsightsScreen::closePast()
{
    // An opening in flight is not cancelled here, so its report can still appear afterwards.
    m_choices->past.reset();
    m_choices->pastProblem.reset();
    showPast();
}

QCoro::Task<std::optional<QString>> InsightsScreen::review(InsightsDisplay::Proposal proposal,
                                                           SuggestionReview::Decision decision, QString note)
{
    // Read once, before any wait, so that a change of business meanwhile cannot redirect the
    // decision or the outdating below.
    const auto brandID = InsightsChoices::businessOf(m_shell);
    if (!brandID) {
        QString sentence = SuggestionReview::notSaved();
        co_return sentence;
    }
    // The shell outlives the screen; the screen may go while the decision is sent.
    SectionHost &shell = m_shell;
    auto submit =
        SuggestionReview::submit(shell.account().api(), *brandID, std::move(proposal), decision, std::move(note));
    std::optional<QString> problem = co_await std::move(submit);
    if (problem)
        co_return problem;
    // The ledger counts what the owner decided.
    shell.outdate(ShellSection::brain, *brandID);
    auto reload = shell.reload(true);
    co_await std::move(reload);
    co_return std::nullopt;
}

void InsightsScreen::openPast(const ReportHistory::Item &item)
{
    if (m_choices->opening)
        return;
    const auto brandID = InsightsChoices::businessOf(m_shell);
    if (!brandID)
        return;
    // Set before the request starts: a second click then stops at the check above, and showPast()
    // turns the rows off.
    m_choices->opening = item.id;
    m_choices->pastProblem.reset();
    showPast();
    const auto zone = m_store.snapshot() ? m_store.snapshot()->timeZone : std::nullopt;
    // The returned task is dropped on purpose; a QCoro task starts at once and runs on without its
    // handle.
    runOpening(&m_shell, m_choices, item, *brandID, zone);
}

// Parameters are taken by value because they must live in the coroutine's frame after the caller
// and the screen are gone.
QCoro::Task<> InsightsScreen::runOpening(QPointer<SectionHost> shell, std::shared_ptr<InsightsChoices> choices,
                                         ReportHistory::Item item, QString brandID, std::optional<QString> zone)
{
    std::optional<ReportHistory::Past> past;
    bool failed = false;
    try {
        auto open = ReportHistory::open(shell->account().api(), brandID, item.id, zone);
        past = co_await std::move(open);
    } catch (const Error &) {
        failed = true;
    }
    if (!shell)
        co_return;
    // If business A's report arrives after a switch to B, both the report and a failure are
    // discarded.
    if (InsightsChoices::businessOf(*shell) == brandID && choices->business() == brandID) {
        if (failed)
            choices->pastProblem = localizedText(u"That report couldn’t load. Try again."_s);
        else
            choices->past = past;
    }
    // Cleared even when the result was discarded, since openPast() refuses every request while it
    // is set.
    choices->opening.reset();
    Q_EMIT choices->pastChanged();
}

} // namespace kivo
