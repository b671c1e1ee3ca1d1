#pragma once

#include "changes/ui/ChangeCard.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace kivo {

class ChangeReviewModel;
class ConfirmBox;

// The review card of a previewed change: what changes, the ad account, the backend's
// warning, the approval box and Approve / Cancel. It follows its review in place.
class ChangeReviewView : public ChangeCard
{
public:
    explicit ChangeReviewView(ChangeReviewModel *review, QWidget *parent = nullptr);

    ConfirmBox *approval() const { return m_approval; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *failureLine() const { return m_failure; }

private:
    void refresh();

    QPointer<ChangeReviewModel> m_review;
    QString m_approveLabel;
    ConfirmBox *m_approval;
    QPushButton *m_approve;
    QPushButton *m_cancel;
    QLabel *m_failure;
};

} // namespace kivo
