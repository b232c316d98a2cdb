// The real dialogs, shown over a sheet that deletes itself when it closes.
#include "AppTest.h"
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

class DialogsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        main = new QWidget;
        main->resize(400, 300);
        main->show();
    }
    // A sheet as the progress sheet is: window-modal, deleted when closed.
    void openSheet() {
        sheet = new QDialog(main);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowModality(Qt::WindowModal);
        sheet->open();
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.data()));
    }

    QWidget* main = nullptr;
    QPointer<QDialog> sheet;
    QtDialogs real;
};

TEST_F(DialogsTest, ADialogOutlivesTheSheetItWasShownOver) {
    struct Case {
        const char* name;
        std::function<void()> show;
        // Answers the dialog once the sheet is gone.
        std::function<void(QDialog*)> answer;
    };
    bool agreed = false;
    QString chosen = "untouched";
    QColor colour = Qt::red;
    const Case cases[] = {
        {"message", [&] { real.message("Error: Connection has been lost. "); },
         [](QDialog* d) { qobject_cast<QMessageBox*>(d)->button(QMessageBox::Ok)->click(); }},
        {"alert", [&] { agreed = real.alert("Replace it ?", "Save", "Don't Save"); },
         [](QDialog* d) { qobject_cast<QMessageBox*>(d)->defaultButton()->click(); }},
        {"open", [&] { chosen = real.openFile({"Text (*.txt)"}, home()); }, [](QDialog* d) { d->reject(); }},
        {"save", [&] { chosen = real.saveFile("Select Location", home(), "a.aiff", "Export", "Save"); },
         [](QDialog* d) { d->reject(); }},
        {"colour", [&] { colour = real.chooseColour("Colour", Qt::blue); }, [](QDialog* d) { d->reject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSheet();
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // No window that may delete itself owns it: it stands over the main window.
            EXPECT_EQ(dialog->parent(), nullptr);
            ASSERT_NE(dialog->windowHandle(), nullptr);
            EXPECT_EQ(dialog->windowHandle()->transientParent(), main->windowHandle());
            // The sheet goes while the dialog is up, as when the fetch times out.
            sheet->close();
            QTimer::singleShot(0, [&, dialog = QPointer<QDialog>(dialog)] {
                EXPECT_TRUE(sheet.isNull());
                ASSERT_FALSE(dialog.isNull());
                EXPECT_TRUE(dialog->isVisible());
                answered = true;
                c.answer(dialog);
            });
        });
        c.show();
        EXPECT_TRUE(answered);
    }
    EXPECT_TRUE(agreed);
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(colour.isValid());
}

TEST_F(DialogsTest, ADialogShownFromAWindowOfItsOwnStandsOverThatWindow) {
    // The notes are such a window: a message shown from them must not put the
    // main window over them when it closes.
    QPointer<QWidget> notes = new QWidget(main, Qt::Window);
    notes->setAttribute(Qt::WA_DeleteOnClose);
    notes->show();
    notes->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(notes.data()));
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parent(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), notes->windowHandle());
        // Such a window may still go while the message is up.
        notes->close();
        QTimer::singleShot(0, [&, box = QPointer<QMessageBox>(box)] {
            EXPECT_TRUE(notes.isNull());
            ASSERT_FALSE(box.isNull());
            answered = true;
            box->button(QMessageBox::Ok)->click();
        });
    });
    real.message("Can't save notes. ");
    EXPECT_TRUE(answered);
}

}  // namespace
