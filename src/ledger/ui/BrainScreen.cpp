/*
 * Copies the ledger store's state into the content and passes the content's signals on to the
 * store, the shell or the URL opener. A request changes nothing here; the screen redraws when the
 * store or the shell signals a change, and refresh then fills a whole new model. The frame gets a
 * callback for the content, which may run during construction or later, so refresh has to work
 * while either one is still absent.
 */
#include "ledger/ui/BrainScreen.h"

#include "ledger/BrainDisplay.h"
#include "ledger/BrainSearchDraft.h"
#include "ledger/BrainStore.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/DecisionLogView.h"
#include "platform/UrlOpener.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

namespace kivo {

BrainScreen::BrainScreen(SectionHost &shell, BrainStore &brain, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_brain(brain), m_draft(shell.screenState<BrainSearchDraft>(ShellSection::brain))
{
    // Made here, as it may build the content at once, which needs the fields above.
    m_frame = new SectionView(shell, [this] { return buildContent(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    connect(&m_brain, &BrainStore::changed, this, &BrainScreen::refresh);
    connect(&m_shell, &SectionHost::changed, this, &BrainScreen::refresh);
    refresh();
}

QWidget *BrainScreen::buildContent()
{
    m_content = new BrainContent;
    // Each request runs on by itself; the store's generations keep only the newest.
    connect(m_content, &BrainContent::rangeRequested, this,
            [this](BrainLedger::Range range) { m_brain.setRange(range); });
    connect(m_content, &BrainContent::filtersRequested, this,
            [this](const BrainLedger::Filters &filters) { m_brain.setFilters(filters); });
    connect(m_content, &BrainContent::moreRequested, this, [this] { m_brain.showMore(); });
    connect(m_content, &BrainContent::retryRequested, this, [this] { m_shell.reload(true); });
    connect(m_content, &BrainContent::webRequested, this,
            [this] { m_shell.seams().urlOpener.open(BrainDisplay::brainPage()); });
    DecisionLogView *log = m_content->decisionLog();
    if (m_draft->text)
        log->restoreDraft(*m_draft->text);
    // Connected after the draft is restored, so that putting the text back is not reported as
    // typing. The lambda holds its own share of the draft object, which therefore lives at least
    // as long as this connection.
    connect(log, &DecisionLogView::draftChanged, this, [draft = m_draft](const QString &text) { draft->text = text; });
    refresh();
    return m_content;
}

void BrainScreen::refresh()
{
    // Still null when the frame's constructor builds the content at once, because buildContent
    // calls refresh before m_frame is assigned. The refresh that ends the constructor then sets
    // the freshness.
    if (m_frame)
        m_frame->setFreshness(m_brain.updatedAt(), m_brain.loading());
    if (!m_content)
        return;
    BrainContent::Model model;
    model.overview = m_brain.overview();
    model.overviewFailed = m_brain.overviewFailed();
    model.crossCheck = m_brain.crossCheck();
    model.crossCheckFailed = m_brain.crossCheckFailed();
    model.page = m_brain.page();
    model.pageFailed = m_brain.pageFailed();
    model.range = m_brain.range();
    model.filters = m_brain.filters();
    model.shown = m_brain.shown();
    model.logLoading = m_brain.logLoading();
    if (const auto business = m_shell.business())
        model.business = business->name;
    model.cash = m_brain.cash();
    m_content->setModel(model);
}

} // namespace kivo
