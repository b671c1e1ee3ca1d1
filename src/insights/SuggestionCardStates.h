#pragma once

#include "insights/SuggestionReview.h"

#include <QHash>
#include <QObject>
#include <QString>

namespace kivo {

// What the suggestion cards keep across redraws of the report (a reload rebuilds the
// cards): the note and the last failure of each card, by suggestion text, and every
// decision sent, by proposal id, so that none is sent again while it is in flight or
// after it was recorded.
class SuggestionCardStates : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    struct Sent
    {
        SuggestionReview::Decision decision;
        bool recorded = false;
    };

    QHash<QString, QString> notes;
    QHash<QString, QString> problems;
    QHash<QString, Sent> sent;

Q_SIGNALS:
    // A decision was sent or answered.
    void changed();
};

} // namespace kivo
