/*
 * Owns the open reviews, one per key, and passes on their signals with the key added, since a
 * review does not know its own. A dropped review leaves the map at once, but a busy one lives on
 * until its request ends.
 */
#include "changes/ChangeReviews.h"

#include <utility>

namespace kivo {

ChangeReviews::ChangeReviews(APIWriting &api, QObject *parent) : QObject(parent), m_api(api)
{}

ChangeReviews::~ChangeReviews()
{
    // The reviews are children of this object, so busy ones must be detached before QObject's
    // destructor deletes what is left.
    dropAll();
}

ChangeReviewModel *ChangeReviews::open(const QString &key, AdChanges::Change change)
{
    drop(key);
    auto *review = new ChangeReviewModel(std::move(change), m_api, this);
    // Inserted before opened is emitted, so listeners can already find the review by its key.
    m_reviews.insert(key, review);
    Q_EMIT opened(key, review);
    connect(review, &ChangeReviewModel::applied, this,
            [this, key](const AdChanges::Change &applied) { Q_EMIT this->applied(key, applied); });
    connect(review, &ChangeReviewModel::cancelled, this, [this, key] { Q_EMIT cancelled(key); });
    connect(review, &ChangeReviewModel::unconfirmed, this, [this, key] { Q_EMIT unconfirmed(key); });
    return review;
}

void ChangeReviews::drop(const QString &key)
{
    if (auto *review = m_reviews.take(key))
        release(review);
}

void ChangeReviews::dropAll()
{
    const auto reviews = std::exchange(m_reviews, {});
    for (auto *review : reviews)
        release(review);
}

void ChangeReviews::release(ChangeReviewModel *review)
{
    // From here on its outcome is no longer passed on. deleteLater is needed because a release can
    // happen inside one of the review's own signals.
    disconnect(review, nullptr, this, nullptr);
    if (!review->busy()) {
        review->deleteLater();
        return;
    }
    // Not deleted with its owner: the request ends first.
    review->setParent(nullptr);
    // The review is its own context object, so this connection still works after the ChangeReviews
    // is gone.
    connect(review, &ChangeReviewModel::changed, review, [review] {
        if (!review->busy())
            review->deleteLater();
    });
}

} // namespace kivo
