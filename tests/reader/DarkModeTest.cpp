/*
 * Checks colours in dark and light desktop modes. It switches SystemState's forced mode and the
 * application palette, with the dark palette built from the light one saved at setup. For each
 * window in everyWindow() it grabs the shown image and measures text contrast against the colour
 * actually drawn behind each control. It also checks fixed colours in light mode, toolbar pictures
 * on both bars, and windows already open when the mode switches. The reader is left for TearDown
 * to delete; other windows are deleted after each check.
 */
#include "AboutWindow.h"
#include "AppTest.h"
#include "Brindlecot.h"
#include "FindWindow.h"
#include "HistoryWindow.h"
#include "HowToWindow.h"
#include "ListBox.h"
#include "LoadingWin.h"
#include "NotesWin.h"
#include "Pictures.h"
#include "PrefsWind.h"
#include "SaveWindow.h"
#include "SayStandIn.h"
#include "SectionWin.h"
#include "SystemState.h"
#include "TermsWindow.h"
#include "Toolbar1.h"
#include "web.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {
// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor& c) {
    // Linearises each sRGB channel, then weights red, green and blue. Black gives 0 and white
    // gives 1.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a), y = luminance(b);
    // The ratio runs from 1 to 21: black on white is 1.05 / 0.05 = 21. Grey 230 on grey 42 has
    // luminances of about 0.79 and 0.023, so about 11.5.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A colour as drawn over `under`.
QColor over(const QColor& c, const QColor& under) {
    // Blends each channel by alpha: white at alpha 0.5 over black gives mid grey, and an opaque
    // colour is returned as it is.
    const double a = c.alphaF();
    return QColor::fromRgbF(c.redF() * a + under.redF() * (1 - a), c.greenF() * a + under.greenF() * (1 - a),
                            c.blueF() * a + under.blueF() * (1 - a));
}

// What a widget's text is drawn on: the commonest colour of its area as the
// window shows it (text covers the lesser part).
QColor backgroundOf(const QImage& shown, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(shown.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[shown.pixel(x, y)];
    // With strict >, a tie keeps the colour met first in hash order. An area wholly outside the
    // image leaves rgb 0, so the result is opaque black.
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), commonest = it.key();
    return QColor::fromRgb(commonest);
}

// The desktop's dark scheme: grey 42 behind, grey 230 in front, as a dark
// KDE colour scheme gives them; links and hints as the desktop leaves them.
QPalette darkDesktop(const QPalette& light) {
    QPalette p = light;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, QColor(42, 42, 42));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, QColor(230, 230, 230));
    // Alpha 128 is about half, so hint text shows halfway between the text grey and the background
    // once blended.
    p.setColor(QPalette::PlaceholderText, QColor(230, 230, 230, 128));
    return p;
}
}  // namespace

// Every window built with the desktop in the given mode.
class DarkModeTest : public SayStandInTest {
protected:
    void SetUp() override {
        SayStandInTest::SetUp();
        // Kept so that darkDesktop can derive from it and TearDown can restore it.
        light_ = QApplication::palette();
    }
    void TearDown() override {
        HowToWindow::setResourcesFolderForTests(QString());
        delete Brindlecot::existing();
        TestSupport::settle();
        QApplication::setPalette(light_);
        SayStandInTest::TearDown();
    }

    void useMode(bool dark) {
        SystemState::forceDarkMode(dark);
        // The forced mode and the palette are set together, so code that reads either sees the
        // same mode.
        QApplication::setPalette(dark ? darkDesktop(light_) : light_);
        // The windows hear of new colours through posted events.
        TestSupport::settle();
    }
    void openReader(bool dark) {
        useMode(dark);
        w = Brindlecot::instance();
        w->history().Parent = w->HistoryMenu();
    }

    struct Window {
        const char* name;
        std::function<QWidget*(Brindlecot*)> open;
    };
    // Some entries return an instance(), while history, url and progress are built with new on the
    // reader; the callers delete every window except the reader after use.
    static std::vector<Window> everyWindow() {
        return {
            {"reader", [](Brindlecot* w) { return w; }},
            {"terms", [](Brindlecot*) { return TermsWindow::instance(); }},
            {"save prompt", [](Brindlecot*) { return ::SaveWindow::instance(); }},
            {"section name", [](Brindlecot*) { return SectionWin::instance(); }},
            {"history", [](Brindlecot* w) { return new HistoryWindow(w); }},
            {"settings", [](Brindlecot*) { return PrefsWind::instance(); }},
            {"find", [](Brindlecot*) { return FindWindow::instance(); }},
            {"notes", [](Brindlecot*) { return NotesWin::instance(); }},
            {"url", [](Brindlecot* w) { return new web(w); }},
            {"progress", [](Brindlecot* w) { return new LoadingWin(w); }},
            {"about", [](Brindlecot*) { return AboutWindow::instance(); }},
            {"help", [](Brindlecot*) { return HowToWindow::instance(); }},
        };
    }

    Brindlecot* w = nullptr;
    QPalette light_;
};

TEST_F(DarkModeTest, EveryTextReadsInDarkMode) {
    openReader(true);
    w->TesselListBox()->AddRow("First section");
    w->TesselListBox()->AddRow("Second section");
    for (const Window& row : everyWindow()) {
        QWidget* window = row.open(w);
        ASSERT_NE(window, nullptr) << row.name;
        window->show();
        TestSupport::settle();
        const QImage shown = window->grab().toImage();
        int checked = 0;
        for (QWidget* c : window->findChildren<QWidget*>()) {
            // Hidden and disabled controls are skipped, since a disabled control's colours are not
            // held to 4.5.
            if (!c->isVisibleTo(window) || !c->isEnabled()) continue;
            const QPalette p = c->palette();
            // The control's rectangle in window coordinates, so it indexes the window's grabbed
            // image.
            const QRect area(c->mapTo(window, QPoint(0, 0)), c->size());
            QColor text, back;
            if (auto* label = qobject_cast<QLabel*>(c)) {
                if (label->text().isEmpty()) continue;
                text = p.color(QPalette::WindowText);
                // Labels often sit on a painted frame, so the background is taken from the image
                // rather than from the palette.
                back = backgroundOf(shown, area);
            } else if (qobject_cast<QToolButton*>(c)) {
                // The toolbar's buttons lie flat on the bar.
                text = p.color(QPalette::ButtonText);
                back = backgroundOf(shown, area);
            } else if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c)) {
                // The style draws the face (and tints the default button with
                // the desktop's highlight): the colours are the desktop's.
                text = p.color(QPalette::ButtonText);
                back = p.color(QPalette::Button);
            } else if (auto* field = qobject_cast<QLineEdit*>(c)) {
                text = p.color(QPalette::Text);
                back = p.color(QPalette::Base);
                if (!field->placeholderText().isEmpty()) {
                    // A placeholder colour may be translucent, so it is blended over the field's
                    // base before the 4.5 check.
                    const QColor hint = over(p.color(QPalette::PlaceholderText), back);
                    EXPECT_GE(contrast(hint, back), 4.5) << row.name << " hint of " << c->objectName().toStdString();
                }
            } else if (auto* view = qobject_cast<QAbstractScrollArea*>(c)) {
                // Other scroll areas, such as plain containers, draw no text of their own.
                if (!qobject_cast<QAbstractItemView*>(c) && !qobject_cast<QTextEdit*>(c) &&
                    !qobject_cast<QPlainTextEdit*>(c))
                    continue;
                text = p.color(QPalette::Text);
                // An item view may paint its rows' backgrounds itself.
                back =
                    backgroundOf(shown, QRect(view->viewport()->mapTo(window, QPoint(0, 0)), view->viewport()->size()));
            } else {
                continue;
            }
            ++checked;
            // Text is blended over its background first, so translucent text is measured as shown.
            EXPECT_GE(contrast(over(text, back), back), 4.5)
                << row.name << ": " << c->metaObject()->className() << " " << c->objectName().toStdString() << " draws "
                << text.name().toStdString() << " on " << back.name().toStdString();
        }
        // At least one control must be checked; otherwise a window could pass without any
        // measurement.
        EXPECT_GT(checked, 0) << row.name;
        // The help page's links are measured against the view's base colour, and the page must
        // contain at least one link.
        if (auto* help = qobject_cast<HowToWindow*>(window)) {
            int links = 0;
            const QColor page = help->HTMLViewer1()->palette().color(QPalette::Base);
            for (QTextBlock b = help->HTMLViewer1()->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    if (!f.isAnchor() || f.anchorHref().isEmpty()) continue;
                    ++links;
                    EXPECT_GE(contrast(f.foreground().color(), page), 4.5)
                        << "link " << it.fragment().text().toStdString();
                }
            EXPECT_GT(links, 0);
        }
        // The reader stays for the next window; TearDown deletes it.
        if (window != w) delete window;
        TestSupport::settle();
    }
}

TEST_F(DarkModeTest, OutsideDarkModeTheWindowsKeepTheirFixedColours) {
    openReader(false);
    struct Text {
        const char* window;
        const char* control;
        QPalette::ColorRole role;
        QColor colour;
    };
    const QColor black(0, 0, 0), white(0xFF, 0xFF, 0xFF), light(0xCC, 0xCC, 0xCC);
    const std::vector<Text> fixed = {
        {"terms", "StaticText1", QPalette::WindowText, black},
        {"save prompt", "StaticText1", QPalette::WindowText, black},
        {"save prompt", "StaticText2", QPalette::WindowText, light},
        {"section name", "StaticText1", QPalette::WindowText, black},
        {"section name", "Name", QPalette::Text, black},
        {"section name", "Name", QPalette::Base, white},
        {"history", "StaticText3", QPalette::WindowText, light},
        {"history", "LocationText", QPalette::WindowText, black},
        {"settings", "Widthtext", QPalette::WindowText, black},
        {"settings", "StaticText9", QPalette::WindowText, black},
        {"settings", "WidthField", QPalette::Text, black},
        {"settings", "HeightField", QPalette::Base, white},
        {"find", "StaticText1", QPalette::WindowText, black},
        {"find", "Findtext", QPalette::Text, black},
        {"find", "Findtext", QPalette::Base, white},
        {"url", "StaticText1", QPalette::WindowText, black},
        {"url", "URLtext", QPalette::Text, black},
        {"url", "URLtext", QPalette::Base, white},
        {"about", "StaticText1", QPalette::WindowText, QColor(0xFF, 0xF1, 0xBE)},
        {"about", "StaticText2", QPalette::WindowText, QColor(0x00, 0x80, 0xFF)},
        {"reader", "TextDisplay", QPalette::Text, black},
    };
    for (const Window& row : everyWindow()) {
        QWidget* window = row.open(w);
        for (const Text& t : fixed) {
            if (QString(t.window) != row.name) continue;
            // A control may be the window itself, as "TextDisplay" is looked up on the reader.
            auto* control = window->objectName() == t.control ? window : window->findChild<QWidget*>(t.control);
            ASSERT_NE(control, nullptr) << t.window << " " << t.control;
            EXPECT_EQ(control->palette().color(t.role), t.colour) << t.window << " " << t.control;
        }
        if (window != w) delete window;
        TestSupport::settle();
    }
}

// The toolbar's pictures: unchanged on a light bar; on a dark one, every part
// of a picture that shows on the light bar still shows. A part is an 8 x 8
// tile of the 32-pixel picture, and it shows when a few of its pixels stand
// out from the bar at 3:1.
TEST_F(DarkModeTest, ToolbarPicturesStayVisibleOnADarkBar) {
    // 32 / 8 gives 4 x 4 = 16 tiles of 64 pixels each; a tile counts when at least 8 of its pixels
    // reach 3:1.
    constexpr int kSize = 32, kTile = 8, kFew = 8;
    const QColor lightBar = light_.color(QPalette::Window);
    // Each pixel is blended over the bar first, so transparent pixels match the bar and never
    // count.
    auto standingOut = [](const QImage& picture, const QColor& bar, int tx, int ty) {
        int count = 0;
        for (int y = ty * kTile; y < (ty + 1) * kTile; ++y)
            for (int x = tx * kTile; x < (tx + 1) * kTile; ++x)
                count += contrast(over(picture.pixelColor(x, y), bar), bar) >= 3.0;
        return count;
    };
    for (bool dark : {false, true}) {
        openReader(dark);
        const QColor bar = QApplication::palette().color(QPalette::Window);
        for (DesktopToolbarButton* button :
             {w->TBOpen, w->TBNew, w->TBWeb, w->TBLock, w->TBFontSize, w->TBNotes, w->TBSave, w->TBAdd, w->TBDelete}) {
            // The lock shows both of its pictures in turn.
            for (bool open : {false, true}) {
                if (open && button != w->TBLock) continue;
                if (button == w->TBLock) w->ChangeLock(open ? "unlocked" : "locked");
                const std::string name = button->Name().toStdString() + (open ? " open" : "");
                // The button's own icon is compared with what its action shows.
                const QImage original = QIcon(button->Icon()).pixmap(kSize).toImage();
                const QImage shown = button->action()->icon().pixmap(kSize).toImage();
                ASSERT_EQ(shown.size(), QSize(kSize, kSize)) << name;
                // On the light bar, the shown picture must match the button's icon pixel for
                // pixel.
                if (!dark) {
                    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                              original.convertToFormat(QImage::Format_ARGB32))
                        << name;
                    continue;
                }
                int parts = 0;
                for (int ty = 0; ty < kSize / kTile; ++ty)
                    for (int tx = 0; tx < kSize / kTile; ++tx) {
                        // Only tiles that stand out on the light bar are required to stand out on
                        // the dark bar.
                        if (standingOut(original, lightBar, tx, ty) < kFew) continue;
                        ++parts;
                        EXPECT_GE(standingOut(shown, bar, tx, ty), kFew) << name << ": part " << tx << "," << ty;
                    }
                // More than 3 such tiles are required, so a nearly blank picture cannot pass.
                EXPECT_GT(parts, 3) << name;
            }
        }
        // Deleted so the next mode builds a reader with its pictures made for that mode.
        delete Brindlecot::existing();
        TestSupport::settle();
    }
}

// Windows already open take on the system's colours when it switches mode.
TEST_F(DarkModeTest, OpenWindowsFollowASwitchIntoDarkMode) {
    openReader(false);
    FindWindow* find = FindWindow::instance();
    HowToWindow* help = HowToWindow::instance();
    auto firstLink = [help] {
        for (QTextBlock b = help->HTMLViewer1()->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor()) return it.fragment().charFormat().foreground().color();
        // An invalid QColor when the page has no link.
        return QColor();
    };
    auto fontSizePicture = [this] {
        return w->TBFontSize->action()->icon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage plain = fontSizePicture();
    ASSERT_EQ(find->StaticText1()->palette().color(QPalette::WindowText), QColor(Qt::black));

    useMode(true);
    const QColor back = QApplication::palette().color(QPalette::Window);
    EXPECT_GE(contrast(find->StaticText1()->palette().color(QPalette::WindowText), back), 4.5);
    EXPECT_GE(contrast(firstLink(), help->HTMLViewer1()->palette().color(QPalette::Base)), 4.5);
    // The font-size picture must change on entering dark mode and be identical again after
    // returning to light.
    EXPECT_NE(fontSizePicture(), plain);

    useMode(false);
    EXPECT_EQ(find->StaticText1()->palette().color(QPalette::WindowText), QColor(Qt::black));
    // In light mode the link goes back to the palette's own Link colour.
    EXPECT_EQ(firstLink(), light_.color(QPalette::Link));
    EXPECT_EQ(fontSizePicture(), plain);
}
