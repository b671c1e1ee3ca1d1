#pragma once

#include "platform/Preferences.h"
#include "shell/SidebarSalesStore.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;

namespace kivo {

class CurrencyMenu;
class FitLabel;
class RowButton;

// Today's sales of the window's business in the sidebar: the figure (a click opens
// Sales) with its change, and the currency menu. Shows nothing without a line. While it
// has a business it reloads the line every few minutes (the menu bar's interval) and
// whenever the display currency is set.
class SidebarSalesView : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarSalesView(SidebarSalesStore &store, Preferences &preferences, QWidget *parent = nullptr);
    ~SidebarSalesView() override;

    // A new business (or none) ends the running refresh loop and starts another.
    void setBrandID(const std::optional<QString> &brandID);
    const std::optional<QString> &brandID() const { return m_brandID; }

    RowButton *figureButton() const { return m_figure; }
    FitLabel *valueLabel() const { return m_value; }
    QLabel *changeLabel() const { return m_change; }
    CurrencyMenu *currencyMenu() const { return m_menu; }

Q_SIGNALS:
    // The figure was clicked.
    void openSalesRequested();

private:
    void redraw();
    void startLoop();
    // Loads, then sleeps the refresh interval, until a newer loop starts or the view goes.
    static QCoro::Task<> refreshLoop(QPointer<SidebarSalesView> view, quint64 loop);
    static QCoro::Task<> reloadNow(QPointer<SidebarSalesView> view);

    SidebarSalesStore &m_store;
    Preferences &m_preferences;
    std::optional<QString> m_brandID;
    quint64 m_loop = 0;
    bool m_started = false;

    RowButton *m_figure;
    QLabel *m_label;
    FitLabel *m_value;
    QLabel *m_change;
    CurrencyMenu *m_menu;
};

} // namespace kivo
