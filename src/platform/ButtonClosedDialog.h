#pragma once
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>

// A window that closes only through its own buttons: Escape, the title
// bar's close and QDialog's reject() do nothing; a button's handler calls
// closeByButton().
class ButtonClosedDialog : public QDialog {
public:
    using QDialog::QDialog;

    void reject() override {}

protected:
    void closeByButton() {
        closing_ = true;
        close();
    }

    void keyPressEvent(QKeyEvent* event) override {
        // No button is the cancel button: Escape closes nothing.
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

    // A window that goes on living after it closes (a single-instance one)
    // releases itself when the event is accepted.
    void closeEvent(QCloseEvent* event) override {
        if (closing_) event->accept();
        else event->ignore();
    }

private:
    bool closing_ = false;
};
