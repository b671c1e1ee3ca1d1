#pragma once

#include "home/SalesScreenData.h"
#include "home/ui/SalesContent.h"
#include "session/ScreenStore.h"
#include "shell/ui/SectionScreen.h"

#include <QPointer>

#include <optional>

namespace kivo {

// The Sales section: the section frame around the Sales store's snapshot or its load
// state. Every Retry reloads the section with force; "Connect your store" shows
// Connections.
class SalesScreen : public SectionScreen
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    SalesScreen(SectionHost &shell, ScreenStore<SalesScreenData> &store, QWidget *parent = nullptr);

    // Built once the frame's gate first lets the content through.
    SalesContent *content() const { return m_content; }

private:
    QWidget *buildBody() override;
    void refresh() override;

    ScreenStore<SalesScreenData> &m_store;
    QPointer<SalesContent> m_content;
    std::optional<SalesScreenData> m_shown;
};

} // namespace kivo
