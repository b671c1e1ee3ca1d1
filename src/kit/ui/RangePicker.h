#pragma once

#include "kit/ui/SegmentedPicker.h"

namespace kivo {

// The period choice of a section frame: "Today", "7 days", "30 days" as touching
// segments in one framed row. A click emits selected(days), also for the chosen segment;
// the picker shows what setDays gives it and never changes that itself.
class RangePicker : public SegmentedPicker
{
    Q_OBJECT

public:
    explicit RangePicker(int days = 7, QWidget *parent = nullptr);

    int days() const { return m_days; }
    void setDays(int days);

Q_SIGNALS:
    void selected(int days);

private:
    int m_days = 0;
};

} // namespace kivo
