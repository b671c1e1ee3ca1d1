#pragma once

#include "ads/AdManagerHosts.h"
#include "ads/AdsChoices.h"
#include "ads/AdsScreenData.h"
#include "ads/AdsTable.h"
#include "ads/ui/AdChangeSlots.h"
#include "ads/ui/AdDetailView.h"

#include <QFrame>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace kivo {

class LeadBlock;
class SearchField;
class SegmentedPicker;

// One loaded Ads snapshot on screen: the headline, the assistant's status, a failure line
// for a platform that did not load, the campaign table with its chips, search and sort,
// the recent changes, and the weekday and audience boxes; a row opens its sheet. The
// chosen chip, search, sort and open sheet are kept in `choices`: they last while the
// content stays on screen, also when a reload replaces the snapshot, and a content built
// on the same choices shows them again, its sheet included.
class AdsContent : public QWidget
{
    Q_OBJECT

public:
    // `changes` are offered only while a snapshot says the service takes changes.
    // Without `choices` the content keeps its own.
    AdsContent(const AdsScreenData &data, AdChangeSlots changes, const QUrl &webOrigin,
               const AdManagerHosts &hosts = {}, std::shared_ptr<AdsChoices> choices = {}, QWidget *parent = nullptr);

    void setData(const AdsScreenData &data);
    // The same snapshot with rows a confirmed change altered: the table shows them, and
    // an open sheet of one of them its new status.
    void amendRows(const AdsScreenData &data);
    const AdsScreenData &data() const { return m_data; }

    AdsDisplay::Filter filter() const { return m_choices->filter; }
    void setFilter(AdsDisplay::Filter filter);
    QString query() const { return m_choices->query; }
    const AdsTable::Sort &sort() const { return m_choices->sort; }
    void tapColumn(AdsDisplay::SortKey key);
    // The rows the table shows now.
    QList<AdRow> rows() const;

    // Opens the sheet of a row as it is now; a sheet already open is replaced.
    void openSheet(const AdRow &row);
    AdDetailView *sheet() const { return m_sheet; }

    SegmentedPicker *picker() const { return m_picker; }
    SearchField *searchField() const { return m_search; }
    QWidget *table() const { return m_table; }
    QWidget *tableBody() const { return m_body; }
    QWidget *changeLog() const { return m_changeLog; }

Q_SIGNALS:
    // Every Retry on the screen asks for a forced reload of the whole section.
    void retryRequested();
    void connectionsRequested();
    // An address outside the app, for the default browser.
    void openRequested(const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<AdChangeSlots> offeredChanges() const;
    void rebuild();
    void rebuildTable();
    QWidget *headerRow();

    AdsScreenData m_data;
    AdChangeSlots m_changes;
    QUrl m_webOrigin;
    AdManagerHosts m_hosts;

    std::shared_ptr<AdsChoices> m_choices;
    QPointer<AdDetailView> m_sheet;

    QVBoxLayout *m_stack;
    LeadBlock *m_lead;
    QVBoxLayout *m_statusSlot;
    QVBoxLayout *m_failureSlot;
    QWidget *m_emptyBox;
    QFrame *m_table;
    SegmentedPicker *m_picker;
    SearchField *m_search;
    QVBoxLayout *m_bodySlot;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_changeLogSlot;
    QWidget *m_changeLog = nullptr;
    QVBoxLayout *m_sidePanelsSlot;
};

} // namespace kivo
