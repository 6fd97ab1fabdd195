#include "ui/text/DSURLView.h"

#include <algorithm>
#include <cmath>

#include "text/LinkSplitter.h"
#include "ui/text/DSURLLabel.h"
#include "ui/text/DSURLViewDelegate.h"
#include "ui/text/LineBreakLabel.h"

namespace {

// The largest m in [low, high] for which fits(m) holds, or low - 1 when it holds for none.
// fits must hold for every m up to some point and for none after it. Prefix measurements
// are monotone (a longer prefix is never narrower or shorter), so the rules that scan
// prefixes from the longest down find their answer here in log2(n) measurements.
template <typename Fits>
qsizetype largestFitting(qsizetype low, qsizetype high, const Fits& fits) {
    qsizetype found = low - 1;
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        if (fits(middle)) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return found;
}

// Whether text may be cut before index m: not between the halves of a surrogate pair.
bool isCutPoint(const QString& text, qsizetype m) {
    return !(m > 0 && m < text.size() && text.at(m - 1).isHighSurrogate() &&
             text.at(m).isLowSurrogate());
}

// The largest cut point at or below m (m - 1 when m falls inside a pair).
qsizetype cutPointAtOrBelow(const QString& text, qsizetype m) {
    return isCutPoint(text, m) ? m : m - 1;
}

QString textOf(const QWidget* label) {
    if (const auto* link = qobject_cast<const DSURLLabel*>(label)) {
        return link->urlLabel()->text();
    }
    return static_cast<const QLabel*>(label)->text();
}

}  // namespace

DSURLView::DSURLView(QWidget* parent) : QWidget(parent) {
    // The labels inherit the font instead of each resolving it again.
    setFont(platform::TextFont::systemFontOfSize(kFontSize).toQFont());
}

DSURLView::DSURLView(const QRect& frame, QWidget* parent) : DSURLView(parent) {
    setGeometry(frame);
}

void DSURLView::setTextMeasure(const platform::TextMeasure* measure) {
    measure_ = measure;
}

const platform::TextMeasure& DSURLView::measure() const {
    return measure_ ? *measure_ : platform::TextMeasure::shared();
}

QSizeF DSURLView::sizeForString(const QString& string) const {
    return measure().sizeWithFont(string, platform::TextFont::systemFontOfSize(kFontSize),
                                  QSizeF(frameWidth_, kMaxHeight),
                                  platform::LineBreakMode::CharacterWrap);
}

qreal DSURLView::getHeightWithFontSize(qreal) const {
    return sizeForString(QStringLiteral(" ")).height();
}

qsizetype DSURLView::findStartIndexOfLastLineText(const QString& string) const {
    const qreal height = sizeForString(string).height();
    const qreal lineHeight = getHeightWithFontSize(kFontSize);
    if (lineHeight <= 0 || int(height / lineHeight) < 2) return 0;
    // The whole string is `height` tall, so only proper prefixes can be shorter.
    const qsizetype m = largestFitting(1, string.size() - 1, [&](qsizetype length) {
        return sizeForString(string.left(length)).height() < height;
    });
    return m < 1 ? 0 : std::max<qsizetype>(0, cutPointAtOrBelow(string, m));
}

QStringList DSURLView::splitStringBylimitWidth(qreal width, const QString& source) {
    if (source.isEmpty()) return {};
    const qreal lineHeight = getHeightWithFontSize(kFontSize);
    const QSizeF whole = sizeForString(source);
    if (whole.width() <= width && whole.height() == lineHeight) {
        needNewLine_ = false;
        return {source};
    }
    // A proper prefix must be strictly narrower than the room left, and one line tall.
    qsizetype m = largestFitting(1, source.size() - 1, [&](qsizetype length) {
        const QSizeF prefix = sizeForString(source.left(length));
        return prefix.width() < width && prefix.height() == lineHeight;
    });
    if (m >= 1) m = cutPointAtOrBelow(source, m);
    if (m >= 1) return {source.left(m), source.mid(m)};
    needNewLine_ = true;
    return {source};
}

void DSURLView::layoutURLViewWithElements(const QList<DSStyleString>& elements) {
    if (elements.isEmpty()) return;
    const bool hasLink = std::any_of(elements.cbegin(), elements.cend(),
                                     [](const DSStyleString& e) { return e.isUrl(); });
    if (!hasLink) {
        QString joined;
        for (const DSStyleString& element : elements) joined += element.string();
        const QSizeF size = sizeForString(joined);
        addLabel(sourceText_, DSStyleString(sourceText_, false), QRectF(QPointF(0, 0), size), 0);
        setFrame();
        return;
    }
    const qreal lineHeight = getHeightWithFontSize(kFontSize);
    for (const DSStyleString& element : elements) {
        if (subviews_.isEmpty()) {
            const QSizeF size = sizeForString(element.string());
            addLabel(element.string(), element, QRectF(QPointF(0, 0), size), 0);
            continue;
        }
        placeAfterLastLabel(element, lineHeight);
    }
    setFrame();
}

void DSURLView::placeAfterLastLabel(const DSStyleString& element, qreal lineHeight) {
    // R: the last label, as it is before this element's pieces are added.
    const QWidget* last = subviews_.last();
    const QRectF previous = last->geometry();
    const QString previousText = textOf(last);

    // The end of R's last line. A label of several lines always starts at x = 0.
    qreal x = previous.x() + previous.width();
    if (sizeForString(previousText).height() > lineHeight) {
        const qsizetype lastLine = findStartIndexOfLastLineText(previousText);
        x = sizeForString(previousText.mid(lastLine)).width();
    }
    const qreal available = std::trunc(frameWidth_ - x);
    const qreal lastLineTop = previous.y() + previous.height() - lineHeight;
    const qreal nextLineTop = previous.y() + previous.height();

    const QStringList pieces = splitStringBylimitWidth(available, element.string());
    if (pieces.size() == 1) {
        const QSizeF size = sizeForString(element.string());
        const QPointF origin = needNewLine_ ? QPointF(0, nextLineTop) : QPointF(x, lastLineTop);
        addLabel(element.string(), element, QRectF(origin, size), 0);
    } else if (pieces.size() == 2) {
        const qreal firstHeight = sizeForString(pieces[0]).height();
        addLabel(pieces[0], element, QRectF(x, lastLineTop, frameWidth_ - x, firstHeight), 1);
        addLabel(pieces[1], element, QRectF(QPointF(0, nextLineTop), sizeForString(pieces[1])), 0);
    }
    // No piece: an empty segment places nothing.
}

void DSURLView::addLabel(const QString& text, const DSStyleString& element, const QRectF& frame,
                         int numberOfLines) {
    const QRect rect = frame.toRect();
    LineBreakLabel* label = nullptr;
    QWidget* placed = nullptr;
    const auto font = platform::TextFont::systemFontOfSize(kFontSize);
    if (element.isUrl()) {
        auto* link = new DSURLLabel(rect, this, font);
        link->setUrlString(element.string());
        link->setDelegate(this);
        label = link->urlLabel();
        placed = link;
    } else {
        label = new LineBreakLabel(this, font);
        label->setGeometry(rect);
        placed = label;
    }
    label->setText(text);
    label->setLineBreakMode(platform::LineBreakMode::CharacterWrap);
    label->setNumberOfLines(numberOfLines);
    placed->show();
    subviews_.append(placed);
}

void DSURLView::setFrame() {
    if (subviews_.isEmpty()) return;
    const QRect last = subviews_.last()->geometry();
    setGeometry(
        QRectF(frameOriginX_, frameOriginY_, frameWidth_, last.y() + last.height()).toRect());
}

void DSURLView::setUrlLabelTextColorWithUrlString(const QString& urlString, const QColor& color) {
    for (QWidget* view : std::as_const(subviews_)) {
        auto* link = qobject_cast<DSURLLabel*>(view);
        if (link && link->urlString() == urlString) link->urlLabel()->setTextColor(color);
    }
}

void DSURLView::urlTouchesBegan(DSURLLabel* label) {
    setUrlLabelTextColorWithUrlString(label->urlString(), Qt::red);
}

void DSURLView::urlTouchesEnd(DSURLLabel* label) {
    const QString urlString = label->urlString();
    setUrlLabelTextColorWithUrlString(urlString, Qt::blue);
    if (delegate_) delegate_->urlWasClicked(this, urlString);
}

void DSURLView::urlTouchesCancelled(DSURLLabel* label) {
    setUrlLabelTextColorWithUrlString(label->urlString(), Qt::blue);
}

QList<DSStyleString> DSURLView::splitStringByUrl(const QString& text) const {
    return LinkSplitter::splitStringByUrl(text);
}

QList<DSStyleString> DSURLView::splitArrayByNumber(const QList<DSStyleString>& segments) const {
    return LinkSplitter::splitArrayByNumber(segments);
}

QList<DSStyleString> DSURLView::splitStringByNumber(const QString& string) const {
    return LinkSplitter::splitStringByNumber(string);
}
