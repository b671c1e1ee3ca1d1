#pragma once

#include "kit/ConnectionDot.h"
#include "platform/Clock.h"
#include "platform/PlatformSeams.h"
#include "session/ScreenStore.h"
#include "shell/PlanSummary.h"
#include "shell/QuickSwitcher.h"
#include "shell/ScreenStates.h"
#include "shell/ShellAccount.h"
#include "shell/ShellSection.h"
#include "shell/ShellWorkspace.h"
#include "shell/SidebarSalesStore.h"

#include <QCoroTask>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// What the window offers its sections and its own views: the section shown, the report
// period, the selected business (derived on every read), the sidebar's plan and
// connection dot, the Jump-to flag, the screen stores and the policy of when the
// current section reloads. It knows no section's own store: the window's model adds
// those through the protected hooks. Main thread only.
class SectionHost : public QObject
{
    Q_OBJECT

public:
    using Section = ShellSection;

    // Freshness of a section's data within one run, and age that reloads on activation.
    static constexpr double freshSeconds = 120;
    static constexpr double staleSeconds = 300;

    SectionHost(ShellWorkspace &workspace, ShellAccount &account, PlatformSeams seams, Clock &clock,
                QObject *parent = nullptr);
    ~SectionHost() override;

    ShellWorkspace &workspace() const { return m_workspace; }
    ShellAccount &account() const { return m_account; }
    Clock &clock() const { return m_clock; }
    // The application's desktop seams, for the window's views.
    const PlatformSeams &seams() const { return m_seams; }

    Section section() const { return m_section; }
    void setSection(Section section);
    // The report period: the desktop settings' one when it is 1, 7 or 30, else 7.
    int days() const { return m_days; }
    // Takes 1, 7 or 30 only; saves the period with the desktop settings.
    void setDays(int days);
    const std::optional<PlanSummary> &plan() const { return m_plan; }
    std::optional<ConnectionDot> connectionHealth() const { return m_connectionHealth; }
    bool showingSwitcher() const { return m_showingSwitcher; }
    // Closing the palette forgets what was typed in it: each opening starts afresh.
    void setShowingSwitcher(bool showing);
    // What is typed and highlighted in the palette while it is open.
    struct SwitcherDraft
    {
        QString query;
        std::optional<QString> selection;
        bool operator==(const SwitcherDraft &) const = default;
    };
    const SwitcherDraft &switcherDraft() const { return m_switcherDraft; }
    void setSwitcherDraft(SwitcherDraft draft) { m_switcherDraft = std::move(draft); }

    // What the merchant typed or chose on a section's screen, kept until the section is
    // left (see ScreenStates).
    template<typename State>
    std::shared_ptr<State> screenState(Section section)
    {
        return m_screenStates.of<State>(section);
    }

    // The saved business when the account has it, else the selected workspace's bound
    // business, else the first one.
    std::optional<Brand> business() const;
    // What the business button says to a screen reader, for no business too.
    QString businessSpokenName() const;
    // The switcher's row that opens the website to add a business.
    static QString addBusinessTitle();
    // Saves the id as the window's business, known to the account or not.
    void selectBusiness(const QString &brandID);

    // The Jump-to palette's rows: sections, the login workspaces and the other businesses.
    QList<QuickSwitcher::Item> switcherItems() const;
    // Carries out a palette choice; the palette closes first.
    void perform(const QuickSwitcher::Target &target);

    // Session state, business id ("-" for none), day count and section joined by "|":
    // the identity of the window's reload task.
    QString reloadKey() const;
    // Clears everything unless signed in with a business, else loads the current
    // section's data (only when not fresh, unless forced), then the dot, the alerts
    // badge and the plan. Never throws; makes no cancellation checks of its own.
    QCoro::Task<> reload(bool force);
    // On activation: a forced reload when the current section's data is over 300 s old.
    QCoro::Task<> reloadIfStale();
    // A write the service confirmed in one section changed what another section shows
    // of the business: that section reads again when next shown, even while fresh.
    virtual void outdate(Section section, const QString &brandID);

    // The window's views are on screen (or not). The model runs the reload its key needs:
    // at the first showing, and on every change of the key while shown or when the
    // views come back after the key moved. Signed out or without a business, everything
    // is cleared at once, shown or not.
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    // The reload key of the last run the model started.
    const QString &runningKey() const { return m_runningKey; }

    // Signed in with a business: the window shows that business's data. A restore of
    // the signed-in user keeps it so.
    bool gateOpen() const;

    // The sidebar's line of today's sales; a forced reload reloads it too.
    SidebarSalesStore &salesLine() const { return *m_salesLine; }
    // Today's line of the selected business loads again (cleared while signed out).
    void reloadSalesLine();

    // A data screen's store joins the shell for its section (Home, Ads, Sales, Insights
    // or Connections); the shell owns it and drives its loads. Home, Ads and Sales load
    // with the day count, Insights and Connections with 0.
    void addScreenStore(Section section, std::unique_ptr<ScreenStoreBase> store);
    // The store of that section, or none when it has not joined.
    ScreenStoreBase *screenStore(Section section) const;
    template<typename Snapshot>
    ScreenStore<Snapshot> *screenStore(Section section) const
    {
        return dynamic_cast<ScreenStore<Snapshot> *>(screenStore(section));
    }

    // The day count a section's store is keyed by.
    int storeDays(Section section) const;

Q_SIGNALS:
    // Any value the views draw changed, the selected business included.
    void changed();
    // A forced reload of the selected business began: whatever shows its figures
    // outside the window refreshes with it.
    void refreshStarted(const QString &brandID);
    // What was typed or chosen on the screens was forgotten (a sign-out, another user):
    // every screen on show takes its state afresh.
    void screenStatesForgotten();

protected:
    bool stillSelected(const QString &brandID) const;
    // The section's own data besides its screen store, after the screen store's load
    // and before the plan; the reload checks that this object still lives afterwards.
    virtual QCoro::Task<> reloadSection(Section section, QString brandID, bool force);
    // When the section's own data was loaded, for the stale test: the screen store's
    // time comes in and may be replaced.
    virtual void sectionUpdatedAt(Section section, std::optional<QDateTime> &updatedAt) const;
    // Signed out or without a business: every section's own data goes.
    virtual void clearSections();
    // A kept screen state may point into a section's own data (a sheet's change flow
    // into its reviews), so a model that owns such data lets the states go first.
    void forgetScreenStates() { m_screenStates.forgetAll(); }

private:
    void businessMayHaveChanged();
    void sessionMayHaveChanged();
    // While a known user's session could not be checked, the screens' figures show as stale.
    void setOutage(std::optional<QString> reason);
    void keyMayHaveChanged();
    void startReload();
    AccountSessionState keyState() const;
    void clearAll();
    void setPlan(std::optional<PlanSummary> plan);
    void setConnectionHealth(std::optional<ConnectionDot> health);

    ShellWorkspace &m_workspace;
    ShellAccount &m_account;
    PlatformSeams m_seams;
    Clock &m_clock;

    Section m_section = Section::home;
    int m_days = 7;
    std::optional<PlanSummary> m_plan;
    std::optional<ConnectionDot> m_connectionHealth;
    bool m_showingSwitcher = false;
    SwitcherDraft m_switcherDraft;
    ScreenStates m_screenStates;
    // The business the dot belongs to; written only by the reload.
    std::optional<QString> m_healthBusinessID;
    // The business observers last heard of; the derived one can move without a choice
    // made here (another login workspace, a new list of businesses).
    std::optional<Brand> m_announcedBusiness;

    std::map<Section, std::unique_ptr<ScreenStoreBase>> m_screenStores;
    std::unique_ptr<SidebarSalesStore> m_salesLine;

    bool m_shown = false;
    bool m_everShown = false;
    QString m_runningKey;
    // The user whose session the window shows; another one starts afresh.
    std::optional<QString> m_sessionUser;
    bool m_outage = false;
};

} // namespace kivo
