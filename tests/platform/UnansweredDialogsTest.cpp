// A question that a quit ends, as a termination signal does while it is up.
#include "AppTest.h"
#include "DialogLook.h"
#include "Dialogs.h"
#include "SystemState.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

using UnansweredDialogsTest = AppTest;

// A quit ends every event loop, a modal window's too, with the window still
// up and no button pressed: the window is then ended as its Cancel ends it,
// and runModal says that nobody answered. A window with no Cancel to press
// is taken off the screen all the same.
TEST_F(UnansweredDialogsTest, AModalWindowThatAQuitEndsIsEndedAsItsCancel) {
    for (const bool hasCancel : {true, false}) {
        SCOPED_TRACE(hasCancel ? "with a Cancel button" : "without one");
        auto* sheet = new DialogLook::ButtonClosedDialog;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QDialog> guard(sheet);
        bool cancelled = false;
        QPushButton* cancel = DialogLook::button(sheet, "Cancel", "Cancel", QRect(10, 10, 80, 20));
        QObject::connect(cancel, &QPushButton::clicked, sheet, [&] {
            cancelled = true;
            sheet->closeByButton();
        });
        if (hasCancel) sheet->setUnansweredButton(cancel);

        QtDialogs real;
        int result = 0;
        bool stillShown = true;
        SystemState::recordQuitOnlyForTests(false);
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [] { SystemState::quit(); });
            result = real.runModal(sheet);
            stillShown = guard && sheet->isVisible();
        });
        EXPECT_EQ(QApplication::exec(), 0);
        SystemState::recordQuitOnlyForTests(true);
        SystemState::resetQuitRequest();

        EXPECT_EQ(result, Dialogs::NoAnswer);
        EXPECT_EQ(cancelled, hasCancel);
        EXPECT_FALSE(stillShown);
        // As exec() does with such a window, it is gone on return.
        EXPECT_TRUE(guard.isNull());
        delete guard.data();
    }
}
