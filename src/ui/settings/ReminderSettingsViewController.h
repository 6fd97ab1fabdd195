#pragma once

#include <QString>

#include <functional>

#include "platform/widgets/ViewController.h"

class QLineEdit;
class QPushButton;

// The reminder settings, opened from the icon of the deal list's navigation bar: the days
// before a deal's end date at which reminders come (ReminderThresholds, "3,1,0"), kept
// with "保存", and "导出到日历", which writes the active deals as an iCalendar file
// (DealExport::toIcs, private 0600) where the person chooses.
class ReminderSettingsViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr char kTitle[] = "提醒设置";

    // Asks where to write the calendar; an empty answer cancels. A file dialog by default;
    // tests put their own (an empty function restores the dialog).
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void setFileChooser(FileChooser chooser);

    explicit ReminderSettingsViewController(QWidget* parent = nullptr);

    QLineEdit* daysField() const { return daysField_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* exportButton() const { return exportButton_; }

    // Keeps the days typed; a list that is not whole days from 0 to 365 separated by
    // commas is refused with a notice and changes nothing.
    void saveDays();
    // Asks for a file and writes the calendar there; the notice says how it went.
    void exportCalendar();

private:
    QLineEdit* daysField_;
    QPushButton* saveButton_;
    QPushButton* exportButton_;
};
