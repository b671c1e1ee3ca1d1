/*
 * Shows a currency code on a small button and, when clicked, a menu for choosing the display
 * currency. The label and the menu have separate sources: the label is whatever setCurrent() was
 * last given, while the check marks come from the stored preference. A choice goes to the
 * preference alone, so the label changes only when the owner calls setCurrent() again.
 */
#include "shell/ui/CurrencyMenu.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "metrics/DisplayCurrencyChoices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

CurrencyMenu::CurrencyMenu(Preferences &preferences, QWidget *parent)
    : RowButton(parent), m_preferences(preferences), m_label(addText(QString(), ColorToken::textSecondary))
{
    m_label->setFont(Kivo::Fonts::caption());
    row()->setSpacing(3);
    addSymbol(u"chevron.down"_s, 8, SymbolWeight::medium, ColorToken::textSecondary);
    setToolTip(localizedText(u"Show money in another currency"_s));
    setAccessibleName(localizedText(u"Show money in"_s));
    setCurrent(std::nullopt);
    // A new menu is built for each click and deleted on closing, so its check marks cannot go
    // stale.
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_menu = buildMenu();
        m_menu->setAttribute(Qt::WA_DeleteOnClose);
        m_menu->popup(mapToGlobal(rect().bottomLeft()));
    });
}

void CurrencyMenu::setCurrent(const std::optional<QString> &code)
{
    const QString text = code.value_or(u"—"_s);
    if (text == m_label->text())
        return;
    m_label->setText(text);
    // A different code may need a different width, so the surrounding layout has to ask for the
    // size again.
    updateGeometry();
}

QString CurrencyMenu::labelText() const
{
    return m_label->text();
}

void CurrencyMenu::choose(const std::optional<QString> &code)
{
    // Written even when unchanged: every choice reloads the figures once.
    m_preferences.setDisplayCurrency(code);
}

QMenu *CurrencyMenu::buildMenu()
{
    auto *menu = new QMenu(this);
    // An empty preference means each business keeps its own currency, which is why the first item
    // is checked on !stored.
    const std::optional<QString> stored = m_preferences.displayCurrency();
    const auto choice = [this](QMenu *into, const QString &title, bool checkable, bool picked,
                               const std::optional<QString> &code) {
        QAction *item = into->addAction(controlText(title));
        item->setCheckable(checkable);
        item->setChecked(picked);
        connect(item, &QAction::triggered, this, [this, code] { choose(code); });
    };

    choice(menu, localizedText(u"Each business's own currency"_s), true, !stored, std::nullopt);
    menu->addSeparator();
    for (const QString &code : DisplayCurrencyChoices::quick(DisplayCurrencyChoices::localeCurrency()))
        choice(menu, DisplayCurrencyChoices::label(code), true, stored == code, code);
    // The full list carries no check marks; the mark can appear only on the items above.
    QMenu *all = menu->addMenu(localizedText(u"All currencies"_s));
    for (const QString &code : DisplayCurrencyChoices::all())
        choice(all, DisplayCurrencyChoices::label(code), false, false, code);
    return menu;
}

} // namespace kivo
