#pragma once

#include "home/HomeSnapshot.h"
#include "home/ui/HomeContent.h"
#include "session/ScreenStore.h"

#include <QPointer>
#include <QWidget>

namespace kivo {

class SectionView;
class SectionHost;

// The Home section: the section frame around the Home store's snapshot. Retry, in any
// of its places, reloads the section with force.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    HomeScreen(SectionHost &shell, ScreenStore<HomeSnapshot> &store, QWidget *parent = nullptr);

    SectionView *frame() const { return m_frame; }
    // Built once the frame's gate first lets the content through.
    HomeContent *content() const { return m_content; }

private:
    QWidget *buildContent();
    void refresh();

    SectionHost &m_shell;
    ScreenStore<HomeSnapshot> &m_store;
    SectionView *m_frame;
    QPointer<HomeContent> m_content;
};

} // namespace kivo
