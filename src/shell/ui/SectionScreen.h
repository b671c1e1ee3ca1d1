#pragma once

#include "kit/ui/ScreenStateView.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kivo {

class ScreenStoreBase;
class SectionHost;
class SectionView;

// The skeleton every section screen shares: the section frame, following the section's
// store, around a body the screen builds once the frame lets it through, with the
// screen's refresh run on every change of the store.
class SectionScreen : public QWidget
{
    Q_OBJECT

public:
    SectionView *frame() const { return m_frame; }
    // The state view's spinner waits on the window's clock.
    static void useClockOf(SectionHost &shell, ScreenStateView &state);
    // Only for a body built with buildStateBody, once built.
    ScreenStateView *stateView() const { return m_state; }

protected:
    // The store belongs to the shell and outlives the screen.
    SectionScreen(SectionHost &shell, const ScreenStoreBase &store, QWidget *parent = nullptr);

    // Builds the frame. Called last in the screen's constructor: the frame may build the
    // body at once, which needs the screen's fields.
    void start();
    virtual QWidget *buildBody() = 0;
    virtual void refresh() = 0;

    // A body of content under the load state: the state view over an empty column that
    // addContent fills. Its Retry reloads the section with force.
    ScreenStateView *buildStateBody(const QString &failureTitle);
    void addContent(QWidget *content);

    SectionHost &m_shell;

private:
    const ScreenStoreBase &m_store;
    SectionView *m_frame = nullptr;
    QPointer<ScreenStateView> m_state;
    QVBoxLayout *m_holder = nullptr;
};

} // namespace kivo
