#pragma once

#include <QMenuBar>
#include <QStringList>

namespace kivo {

// The main menu: "Kivo Ads", "Edit", "Go" and "Window", each opened with Alt and its
// marked letter, the first with F10. The application-wide items emit the signals; Copy,
// Paste, Select All and Close act on whatever has the focus (the focused field or page,
// the active window), as the standard items do. Their keys work in the window and in
// its sheets alike.
class MainMenu : public QMenuBar
{
    Q_OBJECT

public:
    // One Go item per title, in order, on Ctrl+1 and up; its tag (QAction::data) is its
    // index.
    explicit MainMenu(const QStringList &sectionTitles, QWidget *parent = nullptr);

    // The standard edit commands on the focused widget: its copy(), paste() or selectAll()
    // slot, or the page action of the web view it belongs to.
    enum class EditCommand { copy, paste, selectAll };
    static void editFocused(EditCommand command);

    // Every item with a key, in menu order.
    QList<QAction *> keyedActions() const;

Q_SIGNALS:
    void openWindowRequested();     // "Open Kivo Ads"
    void openWebsiteRequested();    // "Kivo Ads · <host>"
    void quitRequested();           // "Quit Kivo Ads"
    void sectionRequested(int tag); // a Go item; the tag is the section's index
    void quickSwitcherRequested();  // "Jump to…"
};

} // namespace kivo
