#include "ReaderFixture.h"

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
    w->TextDisplay()->setText("the catt");
    w->document().file_Ext = ".txt";
    QTest::qWait(300);
    EXPECT_EQ(underlines(), 0);

    w->LockSwitch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return underlines() == 1; }, 3000));
    EXPECT_FALSE(Globaly::EditMode || w->document().CheckForSave || w->TBSave->Enabled());

    w->LockSwitch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return underlines() == 0; }, 3000));
}
}  // namespace
