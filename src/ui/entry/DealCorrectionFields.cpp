/*
 * Adds a shop row to a deal's correction form and turns an existing date field into a calendar
 * picker. Both start from the deal's end date and shop, and changedDay() and changedShop() report
 * a value only when it differs from that start. Releasing the mouse on the date field opens a
 * popup calendar; picking a day rewrites the field with format_ applied to that day's end.
 */
#include "ui/entry/DealCorrectionFields.h"

#include <QCalendarWidget>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "store/DealCorrection.h"
#include "store/TuanData.h"

namespace {

constexpr int kMargin = 10;
constexpr int kLabelWidth = 78;
constexpr int kColumnWidth = 300;

// Zero means no date and gives an invalid QDate; any other value is read in local time.
QDate dayOf(qint64 seconds) {
    return seconds == 0 ? QDate() : QDateTime::fromSecsSinceEpoch(seconds).date();
}

}  // namespace

DealCorrectionFields::DealCorrectionFields(QWidget* content, int top, QPlainTextEdit* dateField,
                                           const TuanData& deal, QString (*format)(qint64))
    : QObject(content),
      dateField_(dateField),
      shopField_(new QLineEdit(content)),
      originalDay_(dayOf(deal.endDate().value_or(0))),
      pickedDay_(originalDay_),
      originalShop_(deal.tuanWebsite().value_or(QString())),
      format_(format) {
    auto* label = new QLabel(QStringLiteral("商家："), content);
    label->setGeometry(kMargin, top, kLabelWidth, kRowHeight);
    label->setStyleSheet(QStringLiteral("color: #555555; background: transparent;"));
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(15);
    label->setFont(font);
    shopField_->setGeometry(kMargin + kLabelWidth + 2, top, kColumnWidth - kLabelWidth - 2,
                            kRowHeight);
    shopField_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid gray; border-radius: 4px; background: white; "
                       "color: #333333; padding: 2px; }"));
    shopField_->setText(originalShop_);
    label->show();
    shopField_->show();
    // Filters the viewport, because a QPlainTextEdit receives its mouse events there rather than
    // on the widget itself.
    dateField_->viewport()->installEventFilter(this);
    dateField_->setToolTip(QStringLiteral("点击修改有效期"));
}

std::optional<QDate> DealCorrectionFields::changedDay() const {
    // No pick, or a pick of the original day, counts as no change.
    if (!pickedDay_.isValid() || pickedDay_ == originalDay_) return std::nullopt;
    return pickedDay_;
}

std::optional<QString> DealCorrectionFields::changedShop() const {
    const QString shop = shopField_->text().trimmed();
    // Surrounding spaces are dropped; an empty field counts as no change, and so does the original
    // shop.
    if (shop.isEmpty() || shop == originalShop_) return std::nullopt;
    return shop;
}

void DealCorrectionFields::openCalendar() {
    if (!calendar_) {
        // Made on the first open and reused afterwards; Qt::Popup closes it when the user clicks
        // outside it.
        calendar_ = new QCalendarWidget(dateField_->window());
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        calendar_->setFirstDayOfWeek(Qt::Monday);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        connect(calendar_, &QCalendarWidget::clicked, this, &DealCorrectionFields::pickDay);
        // clicked covers a pick with the mouse, and activated covers a pick by Enter or
        // double-click.
        connect(calendar_, &QCalendarWidget::activated, this, &DealCorrectionFields::pickDay);
    }
    calendar_->setSelectedDate(pickedDay_.isValid() ? pickedDay_ : QDate::currentDate());
    const QRect field = dateField_->geometry();
    // The field's geometry is in its parent's coordinates, so its bottom-left corner is mapped
    // through the parent to place the popup just below the field.
    calendar_->move(dateField_->parentWidget()->mapToGlobal(field.bottomLeft()));
    calendar_->show();
}

void DealCorrectionFields::pickDay(const QDate& day) {
    if (!day.isValid()) return;
    pickedDay_ = day;
    dateField_->setPlainText(format_(DealCorrection::endOfDay(day)));
    if (calendar_) calendar_->close();
}

bool DealCorrectionFields::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dateField_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        openCalendar();
        // The release is consumed, so the click neither moves the cursor nor starts a selection in
        // the field.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
