/*
 * Translates between numbers of days and segment positions, with ViewKit::rangeOptions as the one
 * list behind both.
 */
#include "kit/ui/RangePicker.h"

#include "kit/LocalizedText.h"
#include "kit/ViewKit.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

RangePicker::RangePicker(int days, QWidget *parent) : SegmentedPicker(Look::joined, parent)
{
    setAccessibleName(localizedText(u"Period"_s));
    QStringList titles;
    for (const int option : ViewKit::rangeOptions)
        titles << ViewKit::rangeTitle(option);
    setOptions(titles, -1);
    // The titles were added in the order of the options, so a segment's index is also its option's
    // index.
    connect(this, &SegmentedPicker::activated, this,
            [this](int index) { Q_EMIT selected(ViewKit::rangeOptions[static_cast<std::size_t>(index)]); });
    setDays(days);
}

void RangePicker::setDays(int days)
{
    m_days = days;
    const auto &options = ViewKit::rangeOptions;
    const auto found = std::find(options.begin(), options.end(), days);
    // Days outside the options pass -1, while days() still returns the number given.
    setSelection(found == options.end() ? -1 : static_cast<int>(found - options.begin()));
}

} // namespace kivo
