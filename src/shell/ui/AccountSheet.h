#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWebEnginePage;

namespace kivo {

class PelorinAccount;
class ProgressSpinner;
class SheetFlags;
class WebSurface;

// The sheet in which the user sees the account's own page: signs in on the service's
// login page there, or sees the dashboard. It shows the page the account sends every
// request through, lent for as long as the sheet shows and given back before it goes;
// it never navigates it and changes the account only through "Refresh". It closes when
// the flags stop showing the account, with "Done" or with Escape. It is made at its
// designed size; whoever shows it fits it to the screen.
class AccountSheet : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize designedSize{840, 650};

    AccountSheet(SheetFlags &sheets, PelorinAccount &account, QWidget *parent = nullptr);
    ~AccountSheet() override;

    QLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    ProgressSpinner *progress() const { return m_progress; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *doneButton() const { return m_done; }
    QLabel *errorLabel() const { return m_error; }
    WebSurface *surface() const { return m_surface; }

    // Escape and "Done": the flags stop showing the account, which closes the sheet.
    void reject() override;
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void redraw();
    QWebEnginePage *accountPage() const;

    SheetFlags &m_sheets;
    PelorinAccount &m_account;
    QLabel *m_title;
    QLabel *m_status;
    ProgressSpinner *m_progress;
    QPushButton *m_refresh;
    QPushButton *m_done;
    QLabel *m_error;
    WebSurface *m_surface;
};

} // namespace kivo
