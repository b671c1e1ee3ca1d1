#pragma once

#include "changes/ChangeReviewModel.h"

#include <QHash>
#include <QObject>

namespace kivo {

// The open reviews of the business's changes, each under a key: the one place a review is
// made, held and dropped, and the one way its outcome travels (the log's undos and the
// campaign panels' changes alike). A review dropped while a request of it runs lives on
// until that request ends, so whoever else listens to it still hears the outcome. Main
// thread only.
class ChangeReviews : public QObject
{
    Q_OBJECT
public:
    // The api must outlive the reviews.
    explicit ChangeReviews(APIWriting &api, QObject *parent = nullptr);
    ~ChangeReviews() override;

    APIWriting &api() const { return m_api; }
    ChangeReviewModel *review(const QString &key) const { return m_reviews.value(key); }
    const QHash<QString, ChangeReviewModel *> &reviews() const { return m_reviews; }

    // Replaces the review under the key.
    ChangeReviewModel *open(const QString &key, AdChanges::Change change);
    void drop(const QString &key);
    void dropAll();

Q_SIGNALS:
    // A new review, before its owner's wiring: others may listen to it too.
    void opened(const QString &key, ChangeReviewModel *review);
    // The outcomes of the reviews still held.
    void applied(const QString &key, const AdChanges::Change &change);
    void cancelled(const QString &key);
    void unconfirmed(const QString &key);

private:
    void release(ChangeReviewModel *review);

    APIWriting &m_api;
    QHash<QString, ChangeReviewModel *> m_reviews;
};

} // namespace kivo
