#pragma once
#include "Document.h"
#include "DocumentLayerTest.h"
#include "FakeReaderLink.h"
#include "Globaly.h"
#include "Menu.h"
#include "MenuModel.h"

// The open document with its text view, against a stand-in for the main window.
class DocumentTest : public DocumentLayerTest {
protected:
    void SetUp() override {
        DocumentLayerTest::SetUp();
        link = std::make_unique<FakeReaderLink>();
    }
    void TearDown() override {
        DocumentLayerTest::TearDown();
        link.reset();
    }

    Document& document() { return link->document(); }
    subTextArea* text() const { return link->view; }
    DesktopToolbarButton* TBSave() const { return link->button("TBSave"); }
    // The File menu's Save.
    MenuItem* saveItem() const { return Menu::instance()->find("Save"); }

    std::unique_ptr<FakeReaderLink> link;
};
