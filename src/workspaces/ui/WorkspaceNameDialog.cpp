/*
 * Builds a modal dialog on the stack for each call, runs it and turns its outcome into an optional
 * string: the field's text when accepted, nothing otherwise. The widgets are children of the
 * dialog, so they are freed with it when ask() returns.
 */
#include "workspaces/ui/WorkspaceNameDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

std::optional<QString> WorkspaceNameDialog::ask(const Request &request)
{
    QDialog dialog(m_window);
    dialog.setWindowTitle(request.message);

    auto *message = new QLabel(request.message, &dialog);
    // Without this, QLabel guesses the format, and a message that looks like HTML would be
    // rendered instead of shown as written.
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto *informative = new QLabel(request.informativeText, &dialog);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);

    auto *field = new QLineEdit(request.text, &dialog);
    field->setPlaceholderText(request.placeholder);
    // The placeholder goes once the field holds a name; what it asks for stays spoken.
    field->setAccessibleName(request.placeholder);
    field->setFixedSize(300, 26);

    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *save = buttons->addButton(request.saveTitle, QDialogButtonBox::AcceptRole);
    buttons->addButton(request.cancelTitle, QDialogButtonBox::RejectRole);
    save->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addWidget(field);
    layout->addWidget(buttons);

    // Escape and closing the window count as rejection too. An accepted empty field returns an
    // empty string, not nullopt, so callers must tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

} // namespace kivo
