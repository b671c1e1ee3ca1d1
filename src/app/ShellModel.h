#pragma once

#include "shell/SectionHost.h"

#include <memory>

namespace kivo {

class AlertsCenter;
class AlertsSeenStoring;
class AskStore;
class AdChangesStore;
class BrainStore;

// The model of the one desktop window: the shell's host with the data store of every
// section and the steps each one adds to a reload.
class ShellModel : public SectionHost
{
    Q_OBJECT

public:
    ShellModel(ShellWorkspace &workspace, ShellAccount &account, PlatformSeams seams, Clock &clock,
               QObject *parent = nullptr);
    ~ShellModel() override;

    // The chat store of the Ask section, opened on every reload while Ask is shown.
    AskStore &ask() const { return *m_ask; }
    // The ledger store of the Brain section.
    BrainStore &brain() const { return *m_brain; }
    // The reviewed ad changes of the selected business, opened after each Ads load.
    AdChangesStore &changes() const { return *m_changes; }
    // The ledger store holds this business's ledger from a load under 120 seconds old.
    bool brainFresh(const QString &brandID) const;
    // The one alerts centre, shared with the sidebar and the menu bar; seen ids in the
    // user defaults.
    AlertsCenter &alerts() const { return *m_alerts; }
    // A suggestion decided in Insights outdates the ledger's counts.
    void outdate(Section section, const QString &brandID) override;

protected:
    QCoro::Task<> reloadSection(Section section, QString brandID, bool force) override;
    void sectionUpdatedAt(Section section, std::optional<QDateTime> &updatedAt) const override;
    void clearSections() override;

private:
    std::unique_ptr<AskStore> m_ask;
    std::unique_ptr<BrainStore> m_brain;
    std::unique_ptr<AlertsSeenStoring> m_alertsSeen;
    std::unique_ptr<AlertsCenter> m_alerts;
    std::unique_ptr<AdChangesStore> m_changes;
};

} // namespace kivo
