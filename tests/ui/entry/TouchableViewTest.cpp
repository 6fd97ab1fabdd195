/*
 * Checks that a press on an empty part of a TouchableView asks its touch delegate to hide the
 * keyboard, while presses on a child field, or with no delegate set, do not; the macro must
 * precede the QTest include to take effect.
 */
#define QTEST_QPA_MOUSE_HANDLING  // mouse events travel through the window, as real ones do
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "ui/entry/TouchableView.h"

namespace {

class Screen : public TouchableViewDelegate {
public:
    int hides = 0;
    void hideKeyboard() override { ++hides; }
};

TEST(TouchableView, TouchOnTheBackgroundHidesTheKeyboard) {
    Screen screen;
    TouchableView background;
    background.resize(320, 400);
    auto* content = new QWidget;
    content->resize(320, 600);
    auto* field = new QLineEdit(content);
    field->setGeometry(10, 10, 200, 30);
    background.setWidget(content);
    background.setTouchDelegate(&screen);
    background.show();

    // (100, 200) lies inside the content but well below the field, which spans y 10 to 40.
    QTest::mouseClick(background.viewport(), Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(screen.hides, 1);
    QTest::mouseClick(field, Qt::LeftButton);  // the field keeps its own presses
    EXPECT_EQ(screen.hides, 1);

    background.setTouchDelegate(nullptr);
    QTest::mouseClick(background.viewport(), Qt::LeftButton, {}, QPoint(100, 200));
    EXPECT_EQ(screen.hides, 1);
}

}  // namespace
