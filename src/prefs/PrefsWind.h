#pragma once
#include "DialogLook.h"
#include "ReaderFonts.h"
#include "SingleWindow.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ColourSwatch;

// The "Settings" sheet: the main window's size, the text view's and the
// section list's font and size. Each pop-up choice is previewed in the main
// window while the sheet shows; Save stores it, Cancel brings back what the
// main window showed before, Default puts the defaults in. Closing ends the
// instance.
class PrefsWind : public SingleWindow<PrefsWind, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    PrefsWind();

    // The row of "Arial" in Fonts, which both font searches fall back to.
    int defaultFontNum = 0;

    QComboBox* Fonts() const { return fonts_; }
    QComboBox* FontSize() const { return fontSize_; }
    QLineEdit* WidthField() const { return widthField_; }
    QLineEdit* HeightField() const { return heightField_; }
    QLabel* Widthtext() const { return widthtext_; }
    QLabel* StaticText1() const { return staticText1_; }
    QLabel* StaticText2() const { return staticText2_; }
    QLabel* StaticText3() const { return staticText3_; }
    QPushButton* CancelBTN() const { return cancelBTN_; }
    QPushButton* SaveBtn() const { return saveBtn_; }
    QLabel* StaticText4() const { return staticText4_; }
    QLabel* StaticText5() const { return staticText5_; }
    QPushButton* DefaultBtn() const { return defaultBtn_; }
    QWidget* Rectangle1() const;
    QLabel* StaticText6() const { return staticText6_; }
    QLabel* StaticText7() const { return staticText7_; }
    QComboBox* BMFonts() const { return bmFonts_; }
    QComboBox* BMFontSize() const { return bmFontSize_; }
    QLabel* StaticText8() const { return staticText8_; }
    QLabel* StaticText9() const { return staticText9_; }
    QComboBox* AudioFormat_pop() const { return audioFormat_pop_; }
    QLabel* Label1() const { return label1_; }

    void Fonts_Opening();
    void Fonts_SelectionChanged();
    void FontSize_Opening();
    void FontSize_SelectionChanged();
    void CancelBTN_Pressed();
    void SaveBtn_Pressed();
    void DefaultBtn_Pressed();
    void Rectangle1_MouseEnter();
    void Rectangle1_MouseExit();
    bool Rectangle1_MouseDown();
    void Rectangle1_MouseUp();
    void BMFonts_Opening();
    void BMFonts_SelectionChanged();
    void BMFontSize_Opening();
    void BMFontSize_SelectionChanged();
    void AudioFormat_pop_SelectionChanged();
    void AudioFormat_pop_Opening();

    void Event_Opening();
    void SavePrefs();
    void GetPrefs();
    void ColorPick(QWidget* rectangle);

    // Shows the sheet over the main window and previews its four choices.
    void showSheet();
    // The toolbar's size menu: selects a FontSize row (0-18), nothing else.
    void selectFontSizeRow(int row);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    void connectHandlers();
    void Event_Paint();
    // Selects `row` once; a row already selected is previewed all the same,
    // since the combo box stays silent then.
    void selectRow(QComboBox* popup, int row);
    // A hidden sheet changes nothing in the main window.
    bool previewing() const { return isVisible(); }
    int arialRow_ = -1;  // -1 when no installed family stands for "Arial"
    // What the main window showed before the sheet's previews; Cancel puts it back.
    std::optional<ReaderFonts::Shown> shownBeforePreview_;

    QComboBox* fonts_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QLineEdit* widthField_ = nullptr;
    QLineEdit* heightField_ = nullptr;
    QLabel* widthtext_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QLabel* staticText3_ = nullptr;
    QPushButton* cancelBTN_ = nullptr;
    QPushButton* saveBtn_ = nullptr;
    QLabel* staticText4_ = nullptr;
    QLabel* staticText5_ = nullptr;
    QPushButton* defaultBtn_ = nullptr;
    ColourSwatch* rectangle1_ = nullptr;
    QLabel* staticText6_ = nullptr;
    QLabel* staticText7_ = nullptr;
    QComboBox* bmFonts_ = nullptr;
    QComboBox* bmFontSize_ = nullptr;
    QLabel* staticText8_ = nullptr;
    QLabel* staticText9_ = nullptr;
    QComboBox* audioFormat_pop_ = nullptr;
    QLabel* label1_ = nullptr;
};
