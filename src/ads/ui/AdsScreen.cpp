#include "ads/ui/AdsScreen.h"

#include "ads/ui/AdsContent.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ScreenStateView.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

AdsScreen::AdsScreen(SectionHost &shell, Store &store, AdChangeSlots changes, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_store(store), m_changes(std::move(changes))
{
    // Made here, as it may build the body at once, which needs the fields above.
    m_frame = new SectionView(shell, [this] { return buildBody(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    m_frame->follow(store);
    connect(&m_store, &ScreenStoreBase::changed, this, &AdsScreen::refresh);
    refresh();
}

QWidget *AdsScreen::make(SectionHost &shell, const AdChangeSlots &changes)
{
    Store *store = shell.screenStore<AdsScreenData>(ShellSection::ads);
    return store ? new AdsScreen(shell, *store, changes) : nullptr;
}

QWidget *AdsScreen::buildBody()
{
    m_contentHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_contentHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_state = new ScreenStateView(u"Couldn't load your campaigns"_s, m_contentHolder);
    connect(m_state, &ScreenStateView::retryRequested, this, &AdsScreen::retry);
    // The body is built once the gate lets it through; it shows what the store holds then.
    refresh();
    return m_state;
}

void AdsScreen::refresh()
{
    if (!m_state)
        return;
    const auto &snapshot = m_store.snapshot();
    if (!snapshot) {
        // A new business or period: its table starts afresh, and an open sheet closes.
        delete m_content;
        m_shownUpdate.reset();
    } else if (!m_content) {
        m_content = new AdsContent(*snapshot, m_changes, Preferences::websiteURL());
        m_contentHolder->layout()->addWidget(m_content);
        connect(m_content, &AdsContent::retryRequested, this, &AdsScreen::retry);
        connect(m_content, &AdsContent::connectionsRequested, this,
                [this] { m_shell.setSection(ShellSection::connections); });
        connect(m_content, &AdsContent::openRequested, this,
                [this](const QUrl &url) { m_shell.seams().urlOpener.open(url); });
        m_shownUpdate = m_store.updatedAt();
    } else if (m_store.updatedAt() != m_shownUpdate) {
        // A reload of the same business and period: the choices on screen stay.
        m_content->setData(*snapshot);
        m_shownUpdate = m_store.updatedAt();
    } else if (snapshot->view.rows != m_content->data().view.rows) {
        // The same answer with what a confirmed change read back: the rows and an open
        // sheet show it.
        m_content->amendRows(*snapshot);
    }
    m_state->setStatus(m_store.status(), snapshot.has_value());
}

void AdsScreen::retry()
{
    // The outcome reaches the screen through the store.
    m_shell.reload(true);
}

} // namespace kivo
