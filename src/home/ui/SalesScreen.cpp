#include "home/ui/SalesScreen.h"

#include "home/ui/SalesContent.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ScreenStateView.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SalesScreen::SalesScreen(SectionHost &shell, ScreenStore<SalesScreenData> &store, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_store(store)
{
    m_frame = new SectionView(shell, [this] { return buildContent(); });
    m_frame->follow(store);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    connect(&m_store, &ScreenStoreBase::changed, this, &SalesScreen::refresh);
}

QWidget *SalesScreen::buildContent()
{
    auto *holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_state = new ScreenStateView(localizedText(u"Couldn't load your sales"_s), holder);
    connect(m_state, &ScreenStateView::retryRequested, this, [this] { m_shell.reload(true); });
    refresh();
    return m_state;
}

void SalesScreen::refresh()
{
    if (!m_state)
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
        m_holder->addWidget(m_content);
    }
    m_state->setStatus(m_store.status(), snapshot.has_value());
}

} // namespace kivo
