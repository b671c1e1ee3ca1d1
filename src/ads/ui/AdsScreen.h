#pragma once

#include "ads/AdsScreenData.h"
#include "ads/ui/AdChangeSlots.h"
#include "ads/ui/AdsContent.h"
#include "kit/ui/ScreenStateView.h"
#include "session/ScreenStore.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace kivo {

class SectionView;
class SectionHost;

// The Ads section: the section frame around the load state of the shell's Ads store,
// and the loaded content. Every Retry asks the shell for a forced reload; a store that
// empties (another business or period) drops the content, so the next snapshot starts
// with the table's first choices.
class AdsScreen : public QWidget
{
    Q_OBJECT

public:
    using Store = ScreenStore<AdsScreenData>;

    // The store belongs to the shell and outlives the screen.
    AdsScreen(SectionHost &shell, Store &store, AdChangeSlots changes = {}, QWidget *parent = nullptr);

    // For the window's screen table: the Ads screen over the shell's Ads store.
    static QWidget *make(SectionHost &shell, const AdChangeSlots &changes = {});

    SectionView *frame() const { return m_frame; }
    ScreenStateView *state() const { return m_state; }
    AdsContent *content() const { return m_content; }

private:
    QWidget *buildBody();
    void refresh();
    void retry();

    SectionHost &m_shell;
    Store &m_store;
    AdChangeSlots m_changes;
    SectionView *m_frame;
    QPointer<ScreenStateView> m_state;
    QWidget *m_contentHolder = nullptr;
    QPointer<AdsContent> m_content;
    std::optional<QDateTime> m_shownUpdate;
};

} // namespace kivo
