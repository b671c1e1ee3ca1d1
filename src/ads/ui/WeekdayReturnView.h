#pragma once

#include "ads/WeekdayDisplay.h"

#include <QWidget>

#include <optional>

namespace kivo {

class SectionBox;

// The "Return by day of week" box: its failure line, an empty note, or the title
// sentence over one cell per day and the note on where the sales come from.
class WeekdayReturnView : public QWidget
{
    Q_OBJECT

public:
    WeekdayReturnView(const std::optional<WeekdayDisplay> &view, bool failed, const std::optional<QString> &currency,
                      QWidget *parent = nullptr);

    SectionBox *box() const { return m_box; }

Q_SIGNALS:
    void retryRequested();

private:
    SectionBox *m_box;
};

} // namespace kivo
