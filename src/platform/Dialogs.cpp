#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
Dialogs* installed = nullptr;

QWidget* dialogParent() { return QApplication::activeWindow(); }
}  // namespace

Dialogs& Dialogs::instance() {
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs* dialogs) { installed = dialogs; }

QColor Dialogs::chooseColour(const QString&, const QColor&) { return {}; }

void QtDialogs::message(const QString& text) {
    QMessageBox box(dialogParent());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool QtDialogs::alert(const QString& text, const QString& action, const QString& alternate) {
    QMessageBox box(dialogParent());
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    QPushButton* actionButton = box.addButton(action, QMessageBox::AcceptRole);
    box.addButton(alternate, QMessageBox::RejectRole);
    box.setDefaultButton(actionButton);
    box.exec();
    return box.clickedButton() == actionButton;
}

QString QtDialogs::openFile(const QStringList& nameFilters, const QString& startFolder) {
    QFileDialog dialog(dialogParent(), QString(), startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                            const QString& title, const QString& buttonText) {
    QFileDialog dialog(dialogParent(), title, startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::FileName, prompt);
    if (!buttonText.isEmpty()) dialog.setLabelText(QFileDialog::Accept, buttonText);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QColor QtDialogs::chooseColour(const QString& prompt, const QColor& initial) {
    return QColorDialog::getColor(initial, dialogParent(), prompt);
}
