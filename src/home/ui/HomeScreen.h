#pragma once

#include "home/HomeSnapshot.h"
#include "home/ui/HomeContent.h"
#include "session/ScreenStore.h"
#include "shell/ui/SectionScreen.h"

#include <QPointer>

namespace kivo {

// The Home section: the section frame around the Home store's snapshot. Retry, in any
// of its places, reloads the section with force.
class HomeScreen : public SectionScreen
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    HomeScreen(SectionHost &shell, ScreenStore<HomeSnapshot> &store, QWidget *parent = nullptr);

    // Built once the frame's gate first lets the content through.
    HomeContent *content() const { return m_content; }

private:
    QWidget *buildBody() override;
    void refresh() override;

    ScreenStore<HomeSnapshot> &m_store;
    QPointer<HomeContent> m_content;
};

} // namespace kivo
