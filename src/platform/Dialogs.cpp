#include "Dialogs.h"

#include "DialogLook.h"
#include "FileKindIconProvider.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace {
Dialogs* installed = nullptr;

// Dialogs have no owner. Windows delete themselves when they close (the
// progress sheet does when its fetch ends), and a dialog owned by one would be
// deleted in the middle of its own exec(). A dialog stands over the active
// window instead, without belonging to it: over the window a sheet belongs to
// when a sheet is active, over a window of its own (the notes) when that one
// is, so that closing the dialog brings back the window the user was in
// rather than raising the main window over it.
void standOverActiveWindow(QWidget* dialog) {
    // Closing a dialog never quits the program, whatever else is open.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    QWidget* over = QApplication::activeWindow();
    if (!over) return;
    while (over->windowType() != Qt::Window && over->parentWidget()) over = over->parentWidget()->window();
    if (!over->windowHandle()) return;
    dialog->winId();  // makes the dialog's window, which takes the transient parent
    dialog->windowHandle()->setTransientParent(over->windowHandle());
}

// Qt's own file dialog, never the platform's, with icons and types that read
// no file. `icons` must outlive the dialog; it is set before the dialog lists
// any file (those lists arrive as events, and the suggested name is chosen
// later).
void prepareFileDialog(QFileDialog& dialog, FileKindIconProvider& icons) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
}
}  // namespace

Dialogs& Dialogs::instance() {
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) { installed = dialogs; }

QColor Dialogs::chooseColour(const QString&, const QColor&) { return {}; }

int Dialogs::endUnanswered(QDialog* window) {
    if (auto* sheet = dynamic_cast<DialogLook::ButtonClosedDialog*>(window)) sheet->endUnanswered();
    if (window->isVisible()) window->hide();
    return NoAnswer;
}

void QtDialogs::message(const QString& text) {
    QMessageBox box;
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    standOverActiveWindow(&box);
    box.exec();
}

bool QtDialogs::alert(const QString& text, const QString& action, const QString& alternate) {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    QPushButton* actionButton = box.addButton(action, QMessageBox::AcceptRole);
    box.addButton(alternate, QMessageBox::RejectRole);
    box.setDefaultButton(actionButton);
    standOverActiveWindow(&box);
    box.exec();
    return box.clickedButton() == actionButton;
}

QString QtDialogs::openFile(const QStringList& nameFilters, const QString& startFolder) {
    FileKindIconProvider icons;
    QFileDialog dialog(nullptr, QString(), startFolder);
    prepareFileDialog(dialog, icons);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters);
    standOverActiveWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                            const QString& title, const QString& buttonText) {
    FileKindIconProvider icons;
    QFileDialog dialog(nullptr, title, startFolder);
    prepareFileDialog(dialog, icons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    if (!buttonText.isEmpty()) dialog.setLabelText(QFileDialog::Accept, buttonText);
    dialog.selectFile(suggestedName);
    standOverActiveWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QColor QtDialogs::chooseColour(const QString& prompt, const QColor& initial) {
    QColorDialog dialog(initial);
    dialog.setWindowTitle(prompt);
    standOverActiveWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedColor();
}

int QtDialogs::runModal(QDialog* window) {
    // exec() would delete such a window on return, before it is known
    // whether anyone answered it.
    const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QDialog> guard(window);
    int result = window->exec();
    if (!guard) return QDialog::Rejected;
    // A quit ends every loop, this one too, with the window still up.
    if (window->isVisible()) result = endUnanswered(window);
    if (deleteOnClose) delete window;
    return result;
}

QAction* QtDialogs::popUp(QMenu* menu, const QPoint& globalPosition) { return menu->exec(globalPosition); }
