#pragma once

#include "workspaces/web/WorkspaceBrowser.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace kivo {

class AddressFocusRequest;
class FillFrame;
class ProgressLine;
class RowButton;
class SymbolView;
class WebSurface;
class WorkspaceModel;

// The browser chrome around the active web tab: back, forward, reload or stop, the
// address box, the workspace's name, the session line, the load line, the error banner
// and the page. It draws one browser's state and drives it; it keeps nothing of its own
// but the address field's focus. A new active tab gets a new pane; the browser and its
// page stay with the workspace model.
class BrowserPane : public QWidget
{
    Q_OBJECT

public:
    BrowserPane(WorkspaceBrowser &browser, WorkspaceModel &model, AddressFocusRequest &focusRequest,
                QWidget *parent = nullptr);
    ~BrowserPane() override;

    // None once the tab's browser is gone.
    WorkspaceBrowser *browser() const { return m_browser; }
    // Gives the page back to its browser at once (the pane is about to go).
    void releasePage();

    QAbstractButton *backButton() const;
    QAbstractButton *forwardButton() const;
    QAbstractButton *reloadButton() const;
    SymbolView *reloadSymbol() const { return m_reloadSymbol; }
    QLineEdit *addressField() const { return m_address; }
    SymbolView *addressSign() const { return m_sign; }
    FillFrame *addressBox() const { return m_addressBox; }
    QLabel *workspaceName() const { return m_workspaceName; }
    QLabel *sessionLabel() const { return m_loginState; }
    ProgressLine *progressLine() const { return m_progress; }
    QWidget *errorBanner() const { return m_errorBanner; }
    QLabel *errorLabel() const { return m_errorText; }
    QAbstractButton *retryButton() const;
    WebSurface *surface() const { return m_surface; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeToolbar();
    QWidget *makeSessionLine();
    QWidget *makeErrorBanner();
    void redraw();
    void submitAddress();
    void focusRequested();
    void focusAddress();
    void setAddressFocused(bool focused);

    QPointer<WorkspaceBrowser> m_browser;
    WorkspaceModel &m_model;
    AddressFocusRequest &m_focusRequest;

    RowButton *m_back = nullptr;
    RowButton *m_forward = nullptr;
    RowButton *m_reload = nullptr;
    SymbolView *m_backSymbol = nullptr;
    SymbolView *m_forwardSymbol = nullptr;
    SymbolView *m_reloadSymbol = nullptr;
    FillFrame *m_addressBox = nullptr;
    SymbolView *m_sign = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_workspaceName = nullptr;
    QLabel *m_loginState = nullptr;
    ProgressLine *m_progress = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    RowButton *m_retry = nullptr;
    WebSurface *m_surface = nullptr;
};

} // namespace kivo
