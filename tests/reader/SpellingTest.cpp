#include "ReaderFixture.h"
#include "SpellUnderliner.h"

#include <QSignalSpy>
#include <QTest>

namespace {
class SpellingTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        useDictionary("", {"the", "cat"});
    }
    int underlines() { return int(w->TextDisplay()->extraSelections().size()); }
};

// The reader's text is checked while it is unlocked, and never marked as
// edited by the checking.
TEST_F(SpellingTest, UnlockedTextShowsUnderlinesLockedTextNone) {
    // The check that setting the text brings finds the view locked.
    QSignalSpy checked(w->TextDisplay()->findChild<SpellUnderliner*>(), &SpellUnderliner::checked);
    w->TextDisplay()->setText("the catt");
    w->document().file_Ext = ".txt";
    ASSERT_TRUE(checked.wait(3000));
    EXPECT_EQ(underlines(), 0);

    w->LockSwitch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return underlines() == 1; }, 3000));
    EXPECT_FALSE(Globaly::EditMode || w->document().CheckForSave || w->TBSave->Enabled());

    w->LockSwitch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return underlines() == 0; }, 3000));
}
}  // namespace
