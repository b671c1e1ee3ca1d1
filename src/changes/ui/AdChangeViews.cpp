#include "changes/ui/AdChangeViews.h"

#include "changes/AdChangesStore.h"
#include "changes/ui/CampaignChangesView.h"
#include "changes/ui/ChangeLogView.h"

#include <QPointer>

namespace kivo {

AdChangeSlots adChangeViews(AdChangesStore &store)
{
    QPointer<AdChangesStore> guard(&store);
    AdChangeSlots views;
    views.changeLog = [guard]() -> QWidget * { return guard ? new ChangeLogView(guard) : nullptr; };
    views.campaignPanel = [guard](const AdRow &row) -> QWidget * {
        if (!guard || !guard->enabled() || !guard->brandID() || !AdChanges::offered(row))
            return nullptr;
        return new CampaignChangesPanel(guard->campaign(row.id, *guard->brandID()));
    };
    return views;
}

} // namespace kivo
