#pragma once

#include "ads/AdManagerHosts.h"
#include "ads/AdRow.h"
#include "ads/ui/AdChangeSlots.h"

#include <QDialog>
#include <QUrl>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kivo {

class ExternalButton;

// The sheet of one campaign: platform and status, name, verdict and its reason, the
// change panel when one is offered, the figures, a reminder that they are the ad
// platform's own, and a link to the campaign in the platform's manager. Done and Escape
// close it.
class AdDetailView : public QDialog
{
    Q_OBJECT

public:
    // `changes` is given only while the service takes changes from the app; `flow` is the
    // change flow a sheet of the same campaign left, taken up by the change panel.
    AdDetailView(const AdRow &row, const std::optional<QString> &currency, const std::optional<AdChangeSlots> &changes,
                 const AdManagerHosts &hosts = {}, std::shared_ptr<QObject> flow = {}, QWidget *parent = nullptr);

    const AdRow &row() const { return m_row; }
    // The campaign as a confirmed change read it back: its status and figures.
    void setRow(const AdRow &row);
    QLabel *sublineLabel() const { return m_subline; }
    QPushButton *doneButton() const { return m_done; }
    ExternalButton *managerButton() const { return m_manager; }
    QWidget *changePanel() const { return m_panel; }
    // The change panel's flow; none without a panel.
    const std::shared_ptr<QObject> &flow() const { return m_flow; }

    static constexpr int sheetWidth = 440;

Q_SIGNALS:
    void openRequested(const QUrl &url);

protected:
    bool event(QEvent *event) override;

private:
    // The width is fixed, so the wrapped texts decide the height.
    void fitHeight();

    AdRow m_row;
    std::optional<QString> m_currency;
    QLabel *m_subline;
    QVBoxLayout *m_body;
    QWidget *m_facts = nullptr;
    QPushButton *m_done;
    ExternalButton *m_manager = nullptr;
    QWidget *m_panel = nullptr;
    std::shared_ptr<QObject> m_flow;
};

} // namespace kivo
