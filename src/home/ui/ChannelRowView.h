#pragma once

#include "home/HomeSnapshot.h"
#include "home/ui/RuledRow.h"

class QLabel;

namespace kivo {

// One "By channel" row: the channel, then its figure and a note in a fixed column.
class ChannelRowView : public RuledRow
{
    Q_OBJECT

public:
    explicit ChannelRowView(const HomeSnapshot::Channel &channel, QWidget *parent = nullptr);

    void setChannel(const HomeSnapshot::Channel &channel);

private:
    QLabel *m_name;
    QLabel *m_primary;
    QLabel *m_secondary;
};

} // namespace kivo
