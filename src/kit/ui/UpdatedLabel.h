#pragma once

#include <QDateTime>
#include <QLabel>

#include <functional>
#include <optional>

namespace kivo {

// "Updating…" or "Updated 5 min. ago" in a section's header; hidden (taking no space)
// when there is neither a load nor a date. The age is worked out from the label's clock
// when the state is set, when the label is shown and on refreshAge(); its owner calls
// that as time passes. Both texts share one reserved width, so switching between them
// moves nothing beside the label.
class UpdatedLabel : public QLabel
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    explicit UpdatedLabel(QWidget *parent = nullptr);

    void setState(const std::optional<QDateTime> &date, bool loading);
    // Where the label reads the time; the wall clock unless told.
    void setClock(Now now);
    // Words the age again as of the label's clock.
    void refreshAge();

    const std::optional<QDateTime> &date() const { return m_date; }

    // The relative age text of a date, as the label words it.
    static QString relative(const QDateTime &date, const QDateTime &now);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void reserveWidth();

    std::optional<QDateTime> m_date;
    bool m_loading = false;
    Now m_now;
};

} // namespace kivo
