#pragma once

#include <QDateTime>
#include <QLabel>

#include <optional>

namespace kivo {

// "Updating…" or "Updated 5 min. ago" in a section's header; hidden (taking no space)
// when there is neither a load nor a date. The age is worked out when the state is set
// or the label is shown; nothing refreshes it on a timer.
class UpdatedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit UpdatedLabel(QWidget *parent = nullptr);

    void setState(const std::optional<QDateTime> &date, bool loading);

    // The relative age text of a date, as the label words it.
    static QString relative(const QDateTime &date, const QDateTime &now);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    std::optional<QDateTime> m_date;
    bool m_loading = false;
};

} // namespace kivo
