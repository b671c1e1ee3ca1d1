#pragma once

#include "ledger/ui/BrainContent.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kivo {

struct BrainSearchDraft;
class BrainStore;
class SectionView;
class SectionHost;

// The Brain section: the ledger's content in the section frame. It turns the content's
// requests into calls on the ledger store (range, filters, more rows), a forced reload
// of the section (retry) or the web dashboard's Brain page. It never loads by itself.
class BrainScreen : public QWidget
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    BrainScreen(SectionHost &shell, BrainStore &brain, QWidget *parent = nullptr);

    SectionView *frame() const { return m_frame; }
    // Built once the frame's gate first lets the content through.
    BrainContent *content() const { return m_content; }

private:
    QWidget *buildContent();
    void refresh();

    SectionHost &m_shell;
    BrainStore &m_brain;
    std::shared_ptr<BrainSearchDraft> m_draft;
    QPointer<BrainContent> m_content;
    SectionView *m_frame = nullptr;
};

} // namespace kivo
