#pragma once

#include "home/SalesScreenData.h"
#include "home/ui/SalesContent.h"
#include "kit/ui/ScreenStateView.h"
#include "session/ScreenStore.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kivo {

class SectionView;
class SectionHost;

// The Sales section: the section frame around the Sales store's snapshot or its load
// state. Every Retry reloads the section with force; "Connect your store" shows
// Connections.
class SalesScreen : public QWidget
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    SalesScreen(SectionHost &shell, ScreenStore<SalesScreenData> &store, QWidget *parent = nullptr);

    SectionView *frame() const { return m_frame; }
    // Built once the frame's gate first lets the content through.
    ScreenStateView *stateView() const { return m_state; }
    SalesContent *content() const { return m_content; }

private:
    QWidget *buildContent();
    void refresh();

    SectionHost &m_shell;
    ScreenStore<SalesScreenData> &m_store;
    SectionView *m_frame;
    QPointer<ScreenStateView> m_state;
    QVBoxLayout *m_holder = nullptr;
    QPointer<SalesContent> m_content;
    std::optional<SalesScreenData> m_shown;
};

} // namespace kivo
