#pragma once

#include "kit/ui/AmountField.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kivo {

class CampaignChangeModel;

// Draws one campaign's change flow: the live state on Meta, the ad account choice, the
// actions that fit the state, the budget form, the review and result cards, the latest
// failure and the closing note. Every button runs the model's operation; the model's own
// guards make a late click do nothing.
class CampaignChangesView : public QFrame
{
public:
    explicit CampaignChangesView(CampaignChangeModel *model, QWidget *parent = nullptr);

    // The widgets a test presses; null while not shown.
    QPushButton *button(const QString &title) const;
    QString liveText() const;

private:
    void rebuild();
    void amountEdited(const QString &text);
    QWidget *actions();
    QWidget *budgetForm();

    QPointer<CampaignChangeModel> m_model;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout;
    QLabel *m_live = nullptr;
    QPointer<AmountField> m_amountField;
    QPointer<QPushButton> m_reviewButton;
    bool m_typing = false;
};

// The piece the campaign sheet places: it keeps its change model alive and has it read
// Meta once, when first shown, unless the model has read it already.
class CampaignChangesPanel : public QWidget
{
public:
    explicit CampaignChangesPanel(std::shared_ptr<CampaignChangeModel> model, QWidget *parent = nullptr);
    CampaignChangeModel *model() const { return m_model.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::shared_ptr<CampaignChangeModel> m_model;
    CampaignChangesView *m_view;
};

} // namespace kivo
