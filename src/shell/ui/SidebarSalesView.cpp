#include "shell/ui/SidebarSalesView.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Theme.h"
#include "shell/MenuBarRefresh.h"
#include "shell/ui/CurrencyMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SidebarSalesView::SidebarSalesView(SidebarSalesStore &store, Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_figure(new RowButton)
    , m_label(Theme::label(QString(), FontToken::caption, ColorToken::textTertiary))
    , m_value(new FitLabel)
    , m_change(Theme::label(QString(), FontToken::caption, ColorToken::textSecondary))
    , m_menu(new CurrencyMenu(preferences))
{
    m_value->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::bodyMedium()));
    Theme::setTextColor(m_value, ColorToken::textPrimary);
    m_value->setMinimumScale(0.7);

    // The figure: the label over the value and its change, all one button.
    auto *figure = new QWidget;
    auto *stack = new QVBoxLayout(figure);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(m_label);
    auto *valueRow = new QHBoxLayout;
    valueRow->setSpacing(6);
    valueRow->addWidget(m_value, 0, Qt::AlignBaseline);
    valueRow->addWidget(m_change, 0, Qt::AlignBaseline);
    valueRow->addStretch(1);
    stack->addLayout(valueRow);
    figure->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_figure->row()->addWidget(figure, 1);
    m_figure->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_figure->setToolTip(localizedText(u"Open Sales"_s));
    connect(m_figure, &QAbstractButton::clicked, this, &SidebarSalesView::openSalesRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(m_figure, 1);
    row->addWidget(m_menu, 0, Qt::AlignBottom);

    for (QWidget *part : std::initializer_list<QWidget *>{m_figure, m_menu}) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
    connect(&m_store, &SidebarSalesStore::lineChanged, this, &SidebarSalesView::redraw);
    connect(&m_preferences, &Preferences::displayCurrencyChanged, this, [this] { reloadNow(this); });
    redraw();
}

SidebarSalesView::~SidebarSalesView() = default;

void SidebarSalesView::setBrandID(const std::optional<QString> &brandID)
{
    if (m_started && brandID == m_brandID)
        return;
    m_brandID = brandID;
    startLoop();
}

void SidebarSalesView::startLoop()
{
    m_started = true;
    refreshLoop(this, ++m_loop);
}

void SidebarSalesView::redraw()
{
    const auto &line = m_store.line();
    // While another business's line loads, its room stays empty: the rows below do not
    // move up for the load and back down for the figure.
    Theme::setPresent(this, line.has_value() || m_store.loadingBrand().has_value());
    m_figure->setVisible(line.has_value());
    m_menu->setVisible(line.has_value());
    if (!line)
        return;
    m_label->setText(line->label);
    m_value->setText(line->value);
    m_change->setText(line->change.value_or(QString()));
    Theme::setPresent(m_change, line->change.has_value());
    m_figure->setAccessibleName(line->spokenFigure());
    m_menu->setCurrent(line->currencyCode);
}

QCoro::Task<> SidebarSalesView::refreshLoop(QPointer<SidebarSalesView> view, quint64 loop)
{
    try {
        const auto interval = [&view]() -> std::chrono::seconds {
            return std::chrono::minutes(MenuBarRefresh::minutes(view->m_preferences.refreshMinutes()));
        };
        while (view && view->m_loop == loop) {
            std::chrono::seconds every = interval();
            // A line read moments ago (with the tray's figure, or before the window closed)
            // is not read again for this view: it waits out the rest of the interval.
            auto age = view->m_brandID ? view->m_store.lineAge(*view->m_brandID) : std::nullopt;
            if (!age || *age >= every) {
                auto load = view->m_store.load(view->m_brandID);
                co_await std::move(load);
                if (!view || view->m_loop != loop)
                    co_return;
                // Read after every load, so a new choice in the menu bar counts from the next sleep.
                every = interval();
                age = std::chrono::seconds(0);
            }
            auto sleep = view->m_store.clock().sleep(every - *age);
            co_await std::move(sleep);
        }
    } catch (...) {
        // A loop that ends early just waits for the next business.
        qCWarning(logApp, "sidebar sales: the refresh loop stopped");
    }
}

QCoro::Task<> SidebarSalesView::reloadNow(QPointer<SidebarSalesView> view)
{
    if (!view)
        co_return;
    auto load = view->m_store.load(view->m_brandID);
    co_await std::move(load);
}

} // namespace kivo
