#pragma once

#include "kit/ui/RowButton.h"
#include "platform/Preferences.h"

#include <QMenu>
#include <QPointer>

#include <optional>

class QMenu;

namespace kivo {

// The small menu beside the sidebar's sales figure: its label is the figure's currency,
// its items keep every business in its own currency or pick one display currency. A
// choice only writes the preference; the parts that show money hear of it and reload.
class CurrencyMenu : public RowButton
{
    Q_OBJECT

public:
    explicit CurrencyMenu(Preferences &preferences, QWidget *parent = nullptr);

    // The code of the figure beside the menu; "—" when none.
    void setCurrent(const std::optional<QString> &code);
    QString labelText() const;

    // The menu's content as it stands now: the check marks follow the stored preference.
    QMenu *buildMenu();

private:
    void choose(const std::optional<QString> &code);

    Preferences &m_preferences;
    QLabel *m_label;
    QPointer<QMenu> m_menu;
};

} // namespace kivo
