/*
 * Connects the sales store to the page: refresh compares the store's snapshot with the one last
 * drawn and rebuilds SalesContent when they differ. The page's signals go back to the shell as a
 * forced reload or a change of section.
 */
#include "home/ui/SalesScreen.h"

#include "home/ui/SalesContent.h"
#include "kit/LocalizedText.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SalesScreen::SalesScreen(SectionHost &shell, ScreenStore<SalesScreenData> &store, QWidget *parent)
    : SectionScreen(shell, store, parent), m_store(store)
{
    // Runs here, where m_store is bound and virtual calls reach this class's overrides; in the
    // base constructor they would not.
    start();
}

QWidget *SalesScreen::buildBody()
{
    ScreenStateView *state = buildStateBody(localizedText(u"Couldn't load your sales"_s));
    refresh();
    return state;
}

void SalesScreen::refresh()
{
    ScreenStateView *state = stateView();
    // Before buildBody has made the state view there is nothing to fill; buildBody calls refresh
    // itself afterwards.
    if (!state)
        return;
    const auto &snapshot = m_store.snapshot();
    // A reload that brings the same answers leaves the drawn page alone.
    if (snapshot && snapshot != m_shown) {
        m_shown = snapshot;
        delete m_content;
        m_content = new SalesContent(*snapshot);
        connect(m_content, &SalesContent::retryRequested, this, [this] { m_shell.reload(true); });
        connect(m_content, &SalesContent::openConnectionsRequested, this,
                [this] { m_shell.setSection(ShellSection::connections); });
        addContent(m_content);
    }
    // Set even when the page was kept, as the load status can change while the snapshot stays the
    // same.
    state->setStatus(m_store.status(), snapshot.has_value());
}

} // namespace kivo
