#pragma once

#include <QString>

#include <optional>

namespace kivo {

// The modal question for a workspace's name; the window implements it with a dialog.
class WorkspaceNamePrompt
{
public:
    struct Request
    {
        QString message;
        QString informativeText;
        QString text; // what the field holds at first
        QString placeholder;
        QString saveTitle;
        QString cancelTitle;
    };

    virtual ~WorkspaceNamePrompt() = default;
    // The field's text when the user chose the first button, nothing otherwise.
    virtual std::optional<QString> ask(const Request &request) = 0;
};

} // namespace kivo
