/*
 * Builds the reminder settings screen and acts on its two buttons. The days field starts from the
 * stored thresholds in their formatted form. Saving parses the field, rewrites it and stores the
 * list. Exporting asks for a path, through the replaceable chooser or else the file dialog, and
 * writes a calendar built from all deal data and the stored thresholds. Each outcome is reported
 * with a notice.
 */
#include "ui/settings/ReminderSettingsViewController.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/PrivateFile.h"
#include "store/DealExport.h"
#include "store/ReminderThresholds.h"
#include "store/TuanData.h"
#include "util/GeneralTool.h"

namespace {

const QString kDaysLabel = QStringLiteral("提前几天提醒（0为当天，用逗号分开）");
const QString kSaveTitle = QStringLiteral("保存");
const QString kExportTitle = QStringLiteral("导出到日历");
const QString kSaved = QStringLiteral("保存成功");
const QString kBadDays = QStringLiteral("请输入0到365的天数，用逗号分开");
const QString kExported = QStringLiteral("导出成功");
const QString kExportFailed = QStringLiteral("导出失败");
constexpr int kMargin = 12;

// A function-local static shared by every instance; while it holds an empty function,
// exportCalendar falls back to askForFile.
ReminderSettingsViewController::FileChooser& fileChooser() {
    static ReminderSettingsViewController::FileChooser chooser;
    return chooser;
}

QString askForFile(QWidget* parent) {
    // Suggests a file named "vidi.ics" in the user's documents folder; a cancelled dialog returns
    // an empty string, which exportCalendar treats as no export.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileDialog::getSaveFileName(parent, kExportTitle,
                                        QDir(folder).filePath(QStringLiteral("vidi.ics")),
                                        QStringLiteral("iCalendar (*.ics)"));
}

}  // namespace

void ReminderSettingsViewController::setFileChooser(FileChooser chooser) {
    fileChooser() = std::move(chooser);
}

ReminderSettingsViewController::ReminderSettingsViewController(QWidget* parent)
    : platform::ViewController(parent),
      daysField_(new QLineEdit(ReminderThresholds::format(ReminderThresholds::load()))),
      saveButton_(new QPushButton(kSaveTitle)),
      exportButton_(new QPushButton(kExportTitle)) {
    setTitle(QString::fromUtf8(kTitle));
    // Needed for the palette's white Window colour to be painted behind the children.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    auto* label = new QLabel(kDaysLabel);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(daysField_);
    layout->addWidget(saveButton_);
    layout->addSpacing(2 * kMargin);
    layout->addWidget(exportButton_);
    layout->addStretch();
    connect(saveButton_, &QPushButton::clicked, this, [this] { saveDays(); });
    // Pressing Enter in the field saves, just as the button does.
    connect(daysField_, &QLineEdit::returnPressed, this, [this] { saveDays(); });
    connect(exportButton_, &QPushButton::clicked, this, [this] { exportCalendar(); });
}

void ReminderSettingsViewController::saveDays() {
    const auto days = ReminderThresholds::parse(daysField_->text());
    if (!days) {
        GeneralTool::showAlertViewWithTitle(kBadDays);
        return;
    }
    // The field is rewritten before storing, so it shows the parsed list in format's form.
    daysField_->setText(ReminderThresholds::format(*days));
    GeneralTool::showAlertViewWithTitle(ReminderThresholds::save(*days) ? kSaved : kExportFailed);
}

void ReminderSettingsViewController::exportCalendar() {
    const QString path = fileChooser() ? fileChooser()(this) : askForFile(this);
    if (path.isEmpty()) return;
    const QByteArray calendar =
        DealExport::toIcs(TuanData::getTuanDataList(), ReminderThresholds::load());
    GeneralTool::showAlertViewWithTitle(platform::writePrivateFile(path, calendar) ? kExported
                                                                                   : kExportFailed);
}
