#include "ads/ui/AdsScreen.h"

#include "ads/ui/AdsContent.h"
#include "kit/LocalizedText.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

AdsScreen::AdsScreen(SectionHost &shell, Store &store, AdChangeSlots changes, QWidget *parent)
    : SectionScreen(shell, store, parent)
    , m_store(store)
    , m_changes(std::move(changes))
    , m_choices(shell.screenState<AdsChoices>(ShellSection::ads))
{
    start();
    refresh();
    // What a confirmed change read back: the rows and an open sheet show it, the choices
    // on screen stay.
    connect(&m_store, &ScreenStoreBase::amended, this, [this] {
        if (m_content && m_store.snapshot())
            m_content->amendRows(*m_store.snapshot());
    });
}

QWidget *AdsScreen::make(SectionHost &shell, const AdChangeSlots &changes)
{
    Store *store = shell.screenStore<AdsScreenData>(ShellSection::ads);
    return store ? new AdsScreen(shell, *store, changes) : nullptr;
}

QWidget *AdsScreen::buildBody()
{
    ScreenStateView *state = buildStateBody(u"Couldn't load your campaigns"_s);
    // The body is built once the gate lets it through; it shows what the store holds then.
    refresh();
    return state;
}

void AdsScreen::refresh()
{
    ScreenStateView *state = stateView();
    if (!state)
        return;
    const auto &snapshot = m_store.snapshot();
    if (!snapshot) {
        // A new business or period: its table starts afresh, and an open sheet closes.
        delete m_content;
        *m_choices = {};
        m_shownUpdate.reset();
    } else if (!m_content) {
        m_content = new AdsContent(*snapshot, m_changes, Preferences::websiteURL(), {}, m_choices);
        addContent(m_content);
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
    }
    state->setStatus(m_store.status(), snapshot.has_value());
}

void AdsScreen::retry()
{
    // The outcome reaches the screen through the store.
    m_shell.reload(true);
}

} // namespace kivo
