#pragma once

#include "ads/AudienceRow.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace kivo {

class SectionBox;

// The "Audiences that work" box: its failure line, an empty note, or one line per
// audience with its return and spend.
class AudiencesView : public QWidget
{
    Q_OBJECT

public:
    AudiencesView(const std::optional<QList<AudienceRow>> &rows, bool failed, const std::optional<QString> &currency,
                  QWidget *parent = nullptr);

    SectionBox *box() const { return m_box; }

Q_SIGNALS:
    void retryRequested();

private:
    SectionBox *m_box;
};

} // namespace kivo
