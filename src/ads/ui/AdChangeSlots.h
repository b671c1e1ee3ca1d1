#pragma once

#include "ads/AdRow.h"

#include <QObject>

#include <functional>
#include <memory>

class QWidget;

namespace kivo {

// Where the reviewed ad changes plug into the Ads screen. The screen offers them only
// while the service takes changes from the app for the business; the owner of the
// change store fills them in.
struct AdChangeSlots
{
    // The list of recent changes shown under the campaign table; none leaves it out.
    std::function<QWidget *()> changeLog;
    // The change panel of a campaign's sheet, made once per opened sheet; nullptr when
    // the store does not offer one for the row (changes off, no business, or a row it
    // cannot change). `flow` is the change flow of the open sheet: the panel takes it up
    // when it is the row's, else it starts one and leaves it there, so that a sheet
    // built again (the window brought back from the tray) goes on where it was left.
    std::function<QWidget *(const AdRow &row, std::shared_ptr<QObject> &flow)> campaignPanel;
};

} // namespace kivo
