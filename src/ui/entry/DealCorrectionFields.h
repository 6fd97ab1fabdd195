#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TuanData;

// The memo screen's corrections of a deal the parser read wrong: a press on the end date
// opens a calendar (Chinese) to pick another last day, shown in the date field at once, and
// a "商家：" row under the hint holds the shop name. Nothing is stored here: the screen
// takes changedDay() and changedShop() when "完成" is pressed.
class DealCorrectionFields : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;

    // Adds the shop row to content at y top; dateField shows the date (through format).
    DealCorrectionFields(QWidget* content, int top, QPlainTextEdit* dateField, const TuanData& deal,
                         QString (*format)(qint64 seconds));

    // The picked day when it differs from the deal's; the shop name, trimmed, when it is
    // not empty and differs.
    std::optional<QDate> changedDay() const;
    std::optional<QString> changedShop() const;

    QLineEdit* shopField() const { return shopField_; }
    // Opens the calendar under the date field (a press on the field does the same).
    void openCalendar();
    // Takes day as the new last day (the calendar's click does the same).
    void pickDay(const QDate& day);
    QCalendarWidget* calendar() const { return calendar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* dateField_;
    QLineEdit* shopField_;
    QPointer<QCalendarWidget> calendar_;
    QDate originalDay_;
    QDate pickedDay_;
    QString originalShop_;
    QString (*format_)(qint64 seconds);
};
