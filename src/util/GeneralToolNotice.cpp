/*
 * Keeps one replaceable notice presenter in a function-local static and sends each title to it, or
 * to the log when none is set.
 */
#include <utility>

#include "platform/base/Log.h"
#include "util/GeneralTool.h"

namespace {
GeneralTool::NoticePresenter& presenter() {
    static GeneralTool::NoticePresenter current;
    return current;
}
}  // namespace

void GeneralTool::showAlertViewWithTitle(const QString& title) {
    if (const NoticePresenter& show = presenter()) {
        show(title);
        return;
    }
    platform::log(title.toStdString());
}

void GeneralTool::setNoticePresenter(NoticePresenter presenter_) {
    presenter() = std::move(presenter_);
}
