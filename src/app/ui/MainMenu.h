#pragma once

#include <QStringList>

#include <functional>

class QMenuBar;
class QWidget;

namespace kivo {

// The main menu: "Kivo Ads", "Edit", "Go" and "Window". The application-wide items
// call the handlers; Copy, Paste, Select All and Close act on whatever has the focus
// (the focused field or page, the active window), as the standard items do.
namespace MainMenu {

struct Handlers
{
    std::function<void()> openWindow;          // "Open Kivo Ads"
    std::function<void()> openWebsite;         // "Kivo Ads · <host>"
    std::function<void()> quit;                // "Quit Kivo Ads"
    std::function<void(int tag)> goToSection;  // a Go item; the tag is the section's index
    std::function<void()> showQuickSwitcher;   // "Jump to…"
};

// One Go item per title, in order, on Ctrl+1 and up; its tag (QAction::data) is its
// index. Every handler must be set.
QMenuBar *build(const Handlers &handlers, const QStringList &sectionTitles, QWidget *parent = nullptr);

// The standard edit commands on the focused widget: its copy(), paste() or selectAll()
// slot, or the page action of the web view it belongs to.
enum class EditCommand { copy, paste, selectAll };
void editFocused(EditCommand command);

} // namespace MainMenu

} // namespace kivo
