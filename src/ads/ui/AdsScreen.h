#pragma once

#include "ads/AdsScreenData.h"
#include "ads/ui/AdChangeSlots.h"
#include "ads/ui/AdsContent.h"
#include "session/ScreenStore.h"
#include "shell/ui/SectionScreen.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace kivo {

// The Ads section: the section frame around the load state of the shell's Ads store,
// and the loaded content. Every Retry asks the shell for a forced reload; a store that
// empties (another business or period) drops the content and the choices the shell keeps
// for it, so the next snapshot starts with the table's first choices.
class AdsScreen : public SectionScreen
{
    Q_OBJECT

public:
    using Store = ScreenStore<AdsScreenData>;

    // The store belongs to the shell and outlives the screen.
    AdsScreen(SectionHost &shell, Store &store, AdChangeSlots changes = {}, QWidget *parent = nullptr);

    // For the window's screen table: the Ads screen over the shell's Ads store.
    static QWidget *make(SectionHost &shell, const AdChangeSlots &changes = {});

    ScreenStateView *state() const { return stateView(); }
    AdsContent *content() const { return m_content; }

private:
    QWidget *buildBody() override;
    void refresh() override;
    void retry();

    Store &m_store;
    AdChangeSlots m_changes;
    QPointer<AdsContent> m_content;
    std::optional<QDateTime> m_shownUpdate;
    std::shared_ptr<AdsChoices> m_choices;
};

} // namespace kivo
