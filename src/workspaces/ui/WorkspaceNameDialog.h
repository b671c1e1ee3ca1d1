#pragma once

#include "workspaces/WorkspaceNamePrompt.h"

#include <QPointer>
#include <QWidget>

namespace kivo {

// Asks for a workspace's name in a modal dialog over the given window.
class WorkspaceNameDialog : public WorkspaceNamePrompt
{
public:
    explicit WorkspaceNameDialog(QWidget *window = nullptr) : m_window(window) {}

    std::optional<QString> ask(const Request &request) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace kivo
