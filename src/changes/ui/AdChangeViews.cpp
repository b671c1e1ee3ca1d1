/*
 * Supplies the Ads screen with two closures that build change widgets from the store on demand.
 * Both hold a guarded pointer, so once the store is gone they return null.
 */
#include "changes/ui/AdChangeViews.h"

#include "changes/AdChangesStore.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ui/CampaignChangesView.h"
#include "changes/ui/ChangeLogView.h"

#include <QPointer>

namespace kivo {

AdChangeSlots adChangeViews(AdChangesStore &store)
{
    QPointer<AdChangesStore> guard(&store);
    AdChangeSlots views;
    views.changeLog = [guard]() -> QWidget * { return guard ? new ChangeLogView(guard) : nullptr; };
    views.campaignPanel = [guard](const AdRow &row, std::shared_ptr<QObject> &flow) -> QWidget * {
        if (!guard || !guard->enabled() || !guard->brandID() || !AdChanges::offered(row))
            return nullptr;
        auto model = std::dynamic_pointer_cast<CampaignChangeModel>(flow);
        // A flow left by an earlier call is reused only while campaign and business both match;
        // otherwise a new model takes its place in the caller's slot.
        if (!model || model->campaignID() != row.id || model->brandID() != *guard->brandID()) {
            model.reset(guard->campaign(row.id, *guard->brandID()));
            flow = model;
        }
        return new CampaignChangesPanel(model);
    };
    return views;
}

} // namespace kivo
