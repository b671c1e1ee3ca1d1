#include "home/ui/HomeScreen.h"

#include "home/ui/HomeContent.h"
#include "platform/UrlOpener.h"
#include "session/KivoWeb.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

namespace kivo {

HomeScreen::HomeScreen(SectionHost &shell, ScreenStore<HomeSnapshot> &store, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_store(store)
{
    m_frame = new SectionView(shell, [this] { return buildContent(); });
    m_frame->follow(store);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    connect(&m_store, &ScreenStoreBase::changed, this, &HomeScreen::refresh);
}

QWidget *HomeScreen::buildContent()
{
    m_content = new HomeContent;
    connect(m_content, &HomeContent::retryRequested, this, [this] { m_shell.reload(true); });
    connect(m_content, &HomeContent::openGoalsRequested, this,
            [this] { m_shell.seams().urlOpener.open(KivoWeb::goals()); });
    m_content->setState(m_store.snapshot(), m_store.status());
    return m_content;
}

void HomeScreen::refresh()
{
    if (m_content)
        m_content->setState(m_store.snapshot(), m_store.status());
}

} // namespace kivo
