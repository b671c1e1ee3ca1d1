#pragma once

#include "changes/AdChanges.h"
#include "changes/ChangeReviews.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QObject>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The change flow of one Meta campaign while its detail sheet shows the change panel:
// the live state, the one-time ad account choice, previews of pause, turn on, budget
// and undo, the open review and the read-back result. Every rule about what may change
// is the backend's; nothing is sent to Meta without a preview and an approval, and no
// request is repeated. Main thread only; no operation throws.
class CampaignChangeModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString targetPath = u"/connect/changes/target"_s;
    static inline const QString accountsPath = u"/oauth/meta/ad-accounts"_s;
    static inline const QString selectPath = u"/oauth/meta/select-accounts"_s;
    static inline const QString previewPath = u"/connect/changes"_s;
    static inline const QString undoPath = u"/connect/changes/undo"_s;

    // Its reviews are held by `reviews` (with their api), which must outlive the model: a
    // review applying when the model goes is still heard there.
    CampaignChangeModel(ChangeReviews &reviews, QString brandID, QString campaignID, QObject *parent = nullptr);
    ~CampaignChangeModel() override;

    // The key of this campaign's review among the business's reviews.
    static QString reviewKey(const QString &campaignID);

    const QString &brandID() const { return m_brandID; }
    const QString &campaignID() const { return m_campaignID; }
    const std::optional<AdChanges::Target> &target() const { return m_target; }
    const std::optional<QString> &targetProblem() const { return m_targetProblem; }
    bool checking() const { return m_checking; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    const QString &amount() const { return m_amount; }
    void setAmount(const QString &amount);
    bool busy() const { return m_busy; }
    const std::optional<QString> &failure() const { return m_failure; }
    ChangeReviewModel *review() const { return m_reviews.review(m_reviewKey); }
    const std::optional<AdChanges::Change> &result() const { return m_result; }
    const std::optional<AdChanges::AccountChoice> &accountChoice() const { return m_accountChoice; }

    bool canUndoResult() const;
    // The typed budget: plain POSIX decimal, finite and above zero.
    std::optional<double> amountValue() const;

    QCoro::Task<> load();
    QCoro::Task<> useAccount();
    QCoro::Task<> preview(AdChanges::Action action);
    void startEditing();
    QCoro::Task<> reviewBudget();
    QCoro::Task<> undoResult();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<std::optional<AdChanges::AccountChoice>> readAccountChoice();
    QCoro::Task<> start(QString path, QByteArray body);
    QCoro::Task<> finished(AdChanges::Change change);
    void dropReview();
    void dropIdleReview();
    QJsonObject campaignBody(AdChanges::Action action) const;

    ChangeReviews &m_reviews;
    APIWriting &m_api;
    QString m_brandID;
    QString m_campaignID;
    QString m_reviewKey;

    std::optional<AdChanges::Target> m_target;
    std::optional<QString> m_targetProblem;
    bool m_checking = false;
    bool m_editing = false;
    QString m_amount;
    bool m_busy = false;
    std::optional<QString> m_failure;
    std::optional<AdChanges::Change> m_result;
    std::optional<AdChanges::AccountChoice> m_accountChoice;
};

} // namespace kivo
