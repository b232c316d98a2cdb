/*
 * The settings sheet over the reader window. _CreateControls0 lays the controls out at fixed
 * positions and fills the pop-ups, and only then attaches the handlers, so a font or size change
 * previews on the reader at once. Event_Opening selects the defaults and then lets GetPrefs apply
 * the stored records over them. Save checks the two size fields, resizes the reader, marks its
 * menu entries and writes one record through PrefsFile; Cancel restores what the reader showed
 * before the sheet appeared. All row changes go through selectRow, which makes sure the matching
 * preview handler runs even when the row does not change.
 */
#include "PrefsWind.h"

#include "Dialogs.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "PrefsFile.h"
#include "ReaderFonts.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <functional>

// The text-colour swatch: a rounded rectangle that reports the mouse.
class ColourSwatch : public QWidget {
public:
    using QWidget::QWidget;
    // The colour painted inside the swatch; only ColorPick changes it, and only when the colour
    // dialog returns a valid colour.
    QColor fill = Qt::black;
    // Left empty until connectHandlers assigns them; each event handler below tests the function
    // before calling it.
    std::function<void()> MouseEnter, MouseExit, MouseUp;
    // The returned bool decides whether the press is accepted; a press that is ignored goes on to
    // the parent widget.
    std::function<bool()> MouseDown;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        // Moved in by half a pixel so the 1-pixel pen falls on pixel centres and is not clipped at
        // the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    void enterEvent(QEnterEvent*) override {
        if (MouseEnter) MouseEnter();
    }
    void leaveEvent(QEvent*) override {
        if (MouseExit) MouseExit();
    }
    // Only an accepted press makes this widget receive the matching release, so MouseUp fires only
    // after MouseDown returned true.
    void mousePressEvent(QMouseEvent* event) override {
        if (MouseDown && MouseDown())
            event->accept();
        else
            event->ignore();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (MouseUp) MouseUp();
    }
};

namespace {
// A heading over a group of settings.
QLabel* makeHeading(QWidget* parent, const char* name, const QString& text, const QRect& frame) {
    QLabel* label = DialogLook::label(parent, name, text, frame, Qt::black);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return label;
}

// An empty pop-up placed at an absolute position; the _Opening methods fill it later.
QComboBox* makePopup(QWidget* parent, const char* name, const QRect& frame) {
    auto* popup = new QComboBox(parent);
    popup->setObjectName(name);
    popup->setGeometry(frame);
    return popup;
}

// Four characters from the validator and the length limit keep the value within 0 to 9999. An
// empty text passes the validator, so SaveBtn_Pressed has to reject it itself.
QLineEdit* makeSizeField(QWidget* parent, const char* name, const QString& text, const QRect& frame) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setGeometry(frame);
    field->setMaxLength(4);
    // Digits only: an input mask of "####" would still let signs through.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), field));
    DialogLook::whiteField(field);
    return field;
}

void fillSizes(QComboBox* popup) {
    // Nineteen rows, sizes 12 to 30, so row r shows size 12 + r (row 2 is 14), matching
    // PrefsFile::kSizeRows and its 12 + row.
    for (int s = 12; s <= 30; ++s) popup->addItem(QString::number(s));
}

// Null when there is no reader; Fonts_Opening and SaveBtn_Pressed test for that before use.
ReaderLink* reader() { return ReaderLink::get(); }
}  // namespace

// With a reader window as parent, Layout makes the sheet window-modal to it; with none, it is
// application-modal.
PrefsWind::PrefsWind() : SingleWindow(ReaderLink::get() ? ReaderLink::get()->readerWindow() : nullptr) {
    openWindow(WhenClosed::Deleted, &PrefsWind::Event_Opening);
}

void PrefsWind::Layout() {
    setObjectName("PrefsWind");
    setWindowTitle("Settings");
    // A sheet: no title-bar buttons, fixed size, modal to the reader.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    // The fixed size matches the absolute frames given to the controls below.
    setFixedSize(600, 413);
    setSizeGripEnabled(false);
}

void PrefsWind::_CreateControls0() {
    fonts_ = makePopup(this, "Fonts", QRect(375, 75, 147, 20));
    fontSize_ = makePopup(this, "FontSize", QRect(404, 111, 83, 20));
    // The fields start at 900 and 600, equal to PrefsFile::kMinWidth and kMinHeight.
    widthField_ = makeSizeField(this, "WidthField", "900", QRect(132, 74, 80, 22));
    heightField_ = makeSizeField(this, "HeightField", "600", QRect(132, 107, 80, 22));
    widthtext_ = DialogLook::label(this, "Widthtext", "Width", QRect(76, 75, 53, 20), Qt::black);
    staticText1_ = DialogLook::label(this, "StaticText1", "Height", QRect(76, 109, 53, 20), Qt::black);
    staticText2_ = DialogLook::label(this, "StaticText2", "Font", QRect(339, 74, 44, 20), Qt::black);
    staticText3_ = DialogLook::label(this, "StaticText3", "Font Size", QRect(339, 116, 65, 20), Qt::black);
    // No default or cancel button: Return and Escape press nothing.
    cancelBTN_ = DialogLook::button(this, "CancelBTN", "Cancel", QRect(364, 356, 80, 20));
    saveBtn_ = DialogLook::button(this, "SaveBtn", "Save", QRect(475, 356, 80, 20));
    staticText4_ = makeHeading(this, "StaticText4", "Brindlecot", QRect(26, 21, 263, 20));
    staticText5_ = makeHeading(this, "StaticText5", "Text Display", QRect(309, 21, 252, 20));
    defaultBtn_ = DialogLook::button(this, "DefaultBtn", "Default", QRect(43, 356, 80, 20));
    rectangle1_ = new ColourSwatch(this);
    rectangle1_->setObjectName("Rectangle1");
    rectangle1_->setGeometry(424, 312, 20, 20);
    staticText6_ = DialogLook::label(this, "StaticText6", "Text Color", QRect(347, 312, 72, 20), Qt::black);
    staticText7_ = makeHeading(this, "StaticText7", "Section's", QRect(309, 170, 252, 20));
    bmFonts_ = makePopup(this, "BMFonts", QRect(375, 212, 147, 20));
    bmFontSize_ = makePopup(this, "BMFontSize", QRect(404, 253, 83, 20));
    staticText8_ = DialogLook::label(this, "StaticText8", "Font", QRect(339, 210, 32, 20), Qt::black);
    staticText9_ = DialogLook::label(this, "StaticText9", "Font Size", QRect(339, 254, 61, 20), Qt::black);
    // ".aiff" is added here and AudioFormat_pop_Opening appends five more, so ".aiff" is row 0 of
    // six.
    audioFormat_pop_ = makePopup(this, "AudioFormat_pop", QRect(168, 172, 136, 20));
    audioFormat_pop_->addItem(".aiff");
    label1_ = DialogLook::label(this, "Label1", "Audio Format", QRect(76, 170, 100, 20), Qt::black);

    // Built but never shown: the audio format and the text colour.
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, audioFormat_pop_, staticText6_, rectangle1_}) {
        w->setVisible(false);
        w->setEnabled(false);
    }

    // Each control is chained to the next in this order; the hidden audio and colour controls are
    // left out of the tab chain.
    QWidget* order[] = {fonts_,   fontSize_,   widthField_, heightField_, cancelBTN_,
                        saveBtn_, defaultBtn_, bmFonts_,    bmFontSize_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    // The pop-ups are filled before their handlers are attached, so filling
    // previews nothing.
    Fonts_Opening();
    FontSize_Opening();
    BMFonts_Opening();
    BMFontSize_Opening();
    AudioFormat_pop_Opening();
    // Must stay last: attached earlier, the handlers would run when addItems first moves a pop-up
    // from row -1 to row 0.
    connectHandlers();
}

void PrefsWind::connectHandlers() {
    connect(fonts_, &QComboBox::currentIndexChanged, this, guarded(this, &PrefsWind::Fonts_SelectionChanged));
    connect(fontSize_, &QComboBox::currentIndexChanged, this, guarded(this, &PrefsWind::FontSize_SelectionChanged));
    connect(bmFonts_, &QComboBox::currentIndexChanged, this, guarded(this, &PrefsWind::BMFonts_SelectionChanged));
    connect(bmFontSize_, &QComboBox::currentIndexChanged, this, guarded(this, &PrefsWind::BMFontSize_SelectionChanged));
    connect(audioFormat_pop_, &QComboBox::currentIndexChanged, this,
            guarded(this, &PrefsWind::AudioFormat_pop_SelectionChanged));
    connect(cancelBTN_, &QPushButton::clicked, this, guarded(this, &PrefsWind::CancelBTN_Pressed));
    connect(saveBtn_, &QPushButton::clicked, this, guarded(this, &PrefsWind::SaveBtn_Pressed));
    connect(defaultBtn_, &QPushButton::clicked, this, guarded(this, &PrefsWind::DefaultBtn_Pressed));
    // The swatch callbacks are set only here, so until then its mouse events do nothing.
    rectangle1_->MouseEnter = guarded(this, &PrefsWind::Rectangle1_MouseEnter);
    rectangle1_->MouseExit = guarded(this, &PrefsWind::Rectangle1_MouseExit);
    rectangle1_->MouseDown = guarded(this, &PrefsWind::Rectangle1_MouseDown);
    rectangle1_->MouseUp = guarded(this, &PrefsWind::Rectangle1_MouseUp);
}

QWidget* PrefsWind::Rectangle1() const { return rectangle1_; }

// --- Filling the pop-ups ---------------------------------------------------

void PrefsWind::Fonts_Opening() {
    const QStringList fonts = SystemState::installedFonts();
    fonts_->addItems(fonts);
    // The same entry the Font menu marks for "Arial", also where no family
    // bears that name.
    arialRow_ = reader() ? reader()->arialFontEntry() : PrefsFile::fontIndex(fonts, "Arial");
    if (arialRow_ >= fonts.size()) arialRow_ = -1;
    defaultFontNum = std::max(0, arialRow_);
}

void PrefsWind::BMFonts_Opening() { bmFonts_->addItems(SystemState::installedFonts()); }
void PrefsWind::FontSize_Opening() { fillSizes(fontSize_); }
void PrefsWind::BMFontSize_Opening() { fillSizes(bmFontSize_); }

void PrefsWind::AudioFormat_pop_Opening() {
    // Appended after ".aiff", so the pop-up holds six formats.
    for (const char* format : {".m4a", ".m4b", ".mp3", ".mp4", ".wav"}) audioFormat_pop_->addItem(format);
}

// --- Preview ---------------------------------------------------------------

void PrefsWind::Fonts_SelectionChanged() {
    // An index of -1 means the pop-up has no current row (for example, no fonts installed), so
    // nothing is previewed.
    if (previewing() && fonts_->currentIndex() >= 0) ReaderFonts::setTextFamily(reader(), fonts_->currentText());
}

void PrefsWind::FontSize_SelectionChanged() {
    if (previewing() && fontSize_->currentIndex() >= 0)
        ReaderFonts::setTextSize(reader(), fontSize_->currentText().toInt());
}

void PrefsWind::BMFonts_SelectionChanged() {
    if (previewing() && bmFonts_->currentIndex() >= 0) ReaderFonts::setListFamily(reader(), bmFonts_->currentText());
}

void PrefsWind::BMFontSize_SelectionChanged() {
    if (previewing() && bmFontSize_->currentIndex() >= 0)
        ReaderFonts::setListSize(reader(), 12 + bmFontSize_->currentIndex());
}

// Unlike the previews, this handler does not test previewing(). The pop-up is hidden and disabled,
// so only changes made by the program reach it.
void PrefsWind::AudioFormat_pop_SelectionChanged() { Globaly::Audio_Format = audioFormat_pop_->currentText(); }

// A row outside the pop-up, such as -1 or count(), is ignored. A new row fires currentIndexChanged
// and so its handler. Selecting the current row fires no signal, so the handler is called
// directly: selectRow(fontSize_, 2) with row 2 already current still runs
// FontSize_SelectionChanged.
void PrefsWind::selectRow(QComboBox* popup, int row) {
    if (row < 0 || row >= popup->count()) return;
    if (popup->currentIndex() != row) {
        popup->setCurrentIndex(row);
        return;
    }
    if (popup == fonts_)
        Fonts_SelectionChanged();
    else if (popup == fontSize_)
        FontSize_SelectionChanged();
    else if (popup == bmFonts_)
        BMFonts_SelectionChanged();
    else if (popup == bmFontSize_)
        BMFontSize_SelectionChanged();
}

// --- Opening, showing ------------------------------------------------------

void PrefsWind::Event_Opening() {
    // These defaults come first so that stored records override them. Size rows 2 and 0 are the
    // same values PrefsFile::encode writes for missing fields.
    if (arialRow_ >= 0) {
        selectRow(fonts_, arialRow_);
        selectRow(bmFonts_, arialRow_);
    }
    selectRow(fontSize_, 2);
    selectRow(bmFontSize_, 0);
    GetPrefs();
}

void PrefsWind::showSheet() {
    // The snapshot is taken only while the sheet is hidden, so showing it again while visible
    // keeps the first snapshot, which Cancel restores.
    if (!isVisible()) shownBeforePreview_ = ReaderFonts::shown(reader());
    show();
    activateWindow();
    // Choices made while the sheet was hidden were not previewed.
    Fonts_SelectionChanged();
    FontSize_SelectionChanged();
    BMFonts_SelectionChanged();
    BMFontSize_SelectionChanged();
}

void PrefsWind::selectFontSizeRow(int row) {
    // Rows outside 0 to 18 are ignored.
    if (PrefsFile::isSizeRow(row)) selectRow(fontSize_, row);
}

// --- Buttons ---------------------------------------------------------------

void PrefsWind::DefaultBtn_Pressed() {
    heightField_->setText("600");
    widthField_->setText("900");
    selectRow(fontSize_, 2);
    selectRow(bmFontSize_, 0);
    if (arialRow_ >= 0) {
        selectRow(fonts_, arialRow_);
        selectRow(bmFonts_, arialRow_);
    } else {
        // With no Arial row, only the text font moves, to the last row; bmFonts_ keeps its row. An
        // empty list gives row -1, which selectRow ignores.
        selectRow(fonts_, fonts_->count() - 1);
    }
}

void PrefsWind::CancelBTN_Pressed() {
    // The fonts and sizes shown before the sheet opened come back, whether
    // they were stored or chosen since from the menus; the sheet's own
    // controls go with it.
    if (shownBeforePreview_) ReaderFonts::restore(reader(), *shownBeforePreview_);
    closeByButton();
}

void PrefsWind::SaveBtn_Pressed() {
    Dialogs& dialogs = Dialogs::instance();
    // Tested first because toInt on an empty text gives 0.
    if (heightField_->text().isEmpty() || widthField_->text().isEmpty()) {
        dialogs.message("Please set valid height and width values.");
        return;
    }
    // The validator admits only digits, so toInt reads the whole text and the value stays at 9999
    // or below.
    const int w = widthField_->text().toInt();
    if (w < PrefsFile::kMinWidth) {
        dialogs.message("Width can be no less than 900.");
        return;
    }
    const int h = heightField_->text().toInt();
    if (h < PrefsFile::kMinHeight) {
        dialogs.message("Height can be no less than 600.");
        return;
    }
    if (ReaderLink* r = reader()) {
        r->resizeByProgram(w, h);
        // The font-size menu entry is marked only for a row in range; an empty font pop-up (row
        // -1) marks no font entry.
        if (PrefsFile::isSizeRow(fontSize_->currentIndex())) r->checkFontSizeEntry(fontSize_->currentIndex());
        if (fonts_->currentIndex() >= 0) r->checkFontEntry(fonts_->currentIndex());
    }
    // A failed write shows a message, but the sheet closes all the same.
    SavePrefs();
    closeByButton();
}

void PrefsWind::SavePrefs() {
    PrefsRecord record;
    // Every field is set, so the file holds one complete record; the sizes have already been
    // checked against the minimums in SaveBtn_Pressed.
    record.height = heightField_->text().toInt();
    record.width = widthField_->text().toInt();
    record.textSizeRow = fontSize_->currentIndex();
    record.textFont = fonts_->currentText();
    record.listFont = bmFonts_->currentText();
    record.listSizeRow = bmFontSize_->currentIndex();
    // write fails when Application Support is missing, when Brindlecot is not a folder, or when
    // the file cannot be written.
    if (!PrefsFile::write(record)) Dialogs::instance().message("Unable to save settings. ");
}

void PrefsWind::GetPrefs() {
    // Records are applied in order, so the last one wins. Each size is clamped: a stored 12000
    // shows as 9999, and 500 as 600.
    for (const PrefsRecord& r : PrefsFile::read()) {
        if (r.height) heightField_->setText(QString::number(PrefsFile::storedHeight(*r.height)));
        if (r.width) widthField_->setText(QString::number(PrefsFile::storedWidth(*r.width)));
        if (r.textSizeRow && PrefsFile::isSizeRow(*r.textSizeRow)) selectRow(fontSize_, *r.textSizeRow);
        if (r.listSizeRow && PrefsFile::isSizeRow(*r.listSizeRow)) selectRow(bmFontSize_, *r.listSizeRow);
        // A name that no row bears falls back to the row of "Arial".
        auto rowOf = [this](QComboBox* popup, const QString& name) {
            // MatchFixedString compares names without regard to case, as PrefsFile::fontIndex
            // does.
            const int row = popup->findText(name, Qt::MatchFixedString);
            return row >= 0 ? row : defaultFontNum;
        };
        if (r.textFont) selectRow(fonts_, rowOf(fonts_, *r.textFont));
        if (r.listFont) selectRow(bmFonts_, rowOf(bmFonts_, *r.listFont));
    }
}

// --- Text-colour swatch ----------------------------------------------------

void PrefsWind::Rectangle1_MouseEnter() { rectangle1_->setCursor(Qt::PointingHandCursor); }
void PrefsWind::Rectangle1_MouseExit() { rectangle1_->setCursor(Qt::ArrowCursor); }
bool PrefsWind::Rectangle1_MouseDown() { return true; }
void PrefsWind::Rectangle1_MouseUp() { ColorPick(rectangle1_); }

void PrefsWind::ColorPick(QWidget* rectangle) {
    // Any widget other than a ColourSwatch is ignored.
    auto* swatch = dynamic_cast<ColourSwatch*>(rectangle);
    if (!swatch) return;
    const QColor chosen = Dialogs::instance().chooseColour("Select a Color", swatch->fill);
    // An invalid colour leaves the swatch unchanged.
    if (!chosen.isValid()) return;
    swatch->fill = chosen;
    swatch->update();
}

// --- Window ----------------------------------------------------------------

void PrefsWind::paintEvent(QPaintEvent* event) {
    // The background is painted first, so the base class paints over it.
    Event_Paint();
    ButtonClosedDialog::paintEvent(event);
}

void PrefsWind::Event_Paint() { DialogLook::paintBackground(this); }
